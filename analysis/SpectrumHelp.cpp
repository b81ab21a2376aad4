#include "SpectrumHelp.h"

#include "SpectrumText.h"

#include <algorithm>

namespace modeshape {

namespace {

constexpr std::size_t kNameWidth = 11; // the longest name, alpha_max, and two blanks

// "gb50011:alpha_max=0.08,tg=0.35[,damping=0.05]": the defaults as example values, every choice listed.
std::string Usage(const CodeDescription& code) {
    std::string usage = std::string(code.Kind) + ":";
    const std::size_t n = TextParameterCount(code);
    for (std::size_t i = 0; i < n; ++i) {
        const ParameterDescription& p = TextParameter(code, i);
        std::string value;
        if (p.IsChoice())
            for (const ParameterChoice& c : p.Choices)
                value.append(value.empty() ? "" : "|").append(c.Text);
        else
            value = FormatParameterValue(p, p.Default);
        std::string item = (i > 0 ? "," : "") + std::string(p.Name) + "=" + value;
        usage += p.Required ? item : "[" + item + "]";
    }
    return usage;
}

} // namespace

std::string ParameterHelp(const ParameterDescription& p) {
    std::string line(p.Help);
    if (p.Unit != ParameterUnit::None)
        line.append(", in ").append(UnitSymbol(p.Unit));
    line += "; ";
    line += p.IsChoice() ? ChoiceList(p) : RangeText(p.Range, p.Unit);
    if (p.InTextForm() && !p.Required)
        line += ", default " + FormatParameterValue(p, p.Default);
    return line + " (" + std::string(p.Clause) + ")";
}

std::string SpectrumOptionHelp(std::size_t indent) {
    const std::string margin(indent, ' ');
    std::string help;
    for (const CodeDescription* code : kSpectrumCodes) {
        help += margin + Usage(*code) + "  " + std::string(code->Title) + "\n";
        for (const ParameterDescription& p : code->Parameters)
            if (p.InTextForm()) {
                std::string name(p.Name);
                name.resize(std::max(kNameWidth, name.size() + 1), ' ');
                help += margin + "  " + name + ParameterHelp(p) + "\n";
            }
    }
    help += margin + "table:FILE  (T, S) points, two numbers a line, T increasing\n";
    return help;
}

} // namespace modeshape
