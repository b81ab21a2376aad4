// The warnings section: what the solver reported on the way, as the window's box says it.
#include "Sections.h"

namespace modeshape {

void WarningsSection(ReportDocument& document, const ReportInput& input) {
    const std::vector<std::string>& warnings = input.result->Warnings();
    if (warnings.empty())
        return;
    document.Add(Heading{"Warnings"});
    document.Add(Paragraph{"The calculation of the modes reported:"});
    for (const std::string& w : warnings)
        document.Add(Paragraph{"• " + w});
}

} // namespace modeshape
