// The user's decimal separator, told by the environment alone: the window and the batch tool read
// numbers alike, whether or not the C library has the user's locale installed.
#pragma once

#include <string>
#include <string_view>

namespace modeshape {

// The name of the locale that decides how numbers are written: LC_ALL, else LC_NUMERIC, else LANG, the
// first that is set and not empty; "C" when none is.
std::string NumericLocaleName();

// The decimal separator of a locale named as the environment names it,
// language[_TERRITORY][.codeset][@modifier] ("de_CH.UTF-8"), as the common locale data (CLDR 42) has it
// and as the window's Qt locale data read it: ',' or '.'. The language is its shortest ISO 639 code, as
// in locale names; a territory without locale data of its own takes its language's separator. '.' for
// "C", "POSIX", a language without locale data, and a locale whose separator is not ASCII (the Arabic
// decimal separator), which the conversions cannot read.
char DecimalSeparatorOf(std::string_view localeName);

// DecimalSeparatorOf(NumericLocaleName()).
char UserDecimalSeparator();

} // namespace modeshape
