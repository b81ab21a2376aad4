// A design case: the code and its parameters that a design check holds a building to, as one line of
// text like a spectrum's ("asce7-16:sds=1.0,..."), with a canonical form that reads back the same.
#pragma once

#include "Asce7.h"
#include "Ec8.h"
#include "Gb50011.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace modeshape {

// The codes a case may follow, in the order the help lists them.
inline constexpr std::array<const CodeDescription*, 3> kDesignCodes = {&kAsce7Design, &kGb50011Design,
                                                                       &kEc8DesignCase};

using DesignCase = std::variant<Asce7Design, Gb50011Design, Ec8Design>;

const CodeDescription& CodeOf(const DesignCase& designCase);

// Reads "KIND:name=value,..." for one of kDesignCodes (kinds and names in any case, numbers with '.'),
// checking the values. Throws an Error saying what is wrong.
DesignCase ParseDesignCase(std::string_view text);

// Every parameter written out but an absent optional one: ParseDesignCase reads it back unchanged.
std::string FormatDesignCase(const DesignCase& designCase);

} // namespace modeshape
