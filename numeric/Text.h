// Small text helpers for the names and options the program reads: case is ignored for ASCII letters
// only (every name it reads is ASCII), whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace modeshape {

// The text with its ASCII letters in lower case.
std::string Lower(std::string_view text);

// Whether the two texts are the same but for the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The text without the blanks and tabs at either end.
std::string_view Trim(std::string_view text);

} // namespace modeshape
