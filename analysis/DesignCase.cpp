#include "DesignCase.h"

#include "SpectrumText.h"
#include "numeric/Error.h"
#include "numeric/Text.h"

namespace modeshape {

namespace {

std::string KindList() {
    std::string list;
    for (const CodeDescription* code : kDesignCodes)
        list.append(list.empty() ? "" : ", ").append(code->Kind);
    return list;
}

template <class Case> DesignCase ReadCase(std::string_view parameters) {
    Case c;
    SetTextValues(c, ReadTextValues(CodeOf(c), parameters));
    CheckParameters(c);
    return c;
}

} // namespace

const CodeDescription& CodeOf(const DesignCase& designCase) {
    return std::visit([](const auto& c) -> const CodeDescription& { return CodeOf(c); }, designCase);
}

DesignCase ParseDesignCase(std::string_view text) {
    const std::string example(kDesignCodes.front()->Example);
    const std::string whole(Trim(text));
    if (whole.empty())
        throw Error("No design case is given; write e.g. " + example);
    const std::size_t colon = whole.find(':');
    if (colon == std::string::npos)
        throw Error("'" + whole + "' is not a design case; write code:parameters, e.g. " + example +
                    " (the codes are " + KindList() + ")");
    const std::string kind = Lower(Trim(std::string_view(whole).substr(0, colon)));
    const std::string_view rest = std::string_view(whole).substr(colon + 1);
    if (kind == kAsce7Design.Kind)
        return ReadCase<Asce7Design>(rest);
    if (kind == kGb50011Design.Kind)
        return ReadCase<Gb50011Design>(rest);
    if (kind == kEc8DesignCase.Kind)
        return ReadCase<Ec8Design>(rest);
    throw Error("Unknown design code '" + kind + "'; the codes are " + KindList());
}

std::string FormatDesignCase(const DesignCase& designCase) {
    return std::visit([](const auto& c) { return FormatTextValues(CodeOf(c), TextValues(c)); }, designCase);
}

} // namespace modeshape
