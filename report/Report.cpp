#include "Report.h"

#include "Sections.h"
#include "files/AtomicSave.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace modeshape {

ReportDocument ReportBlocks(const ReportInput& input) {
    if (!input.result || input.result->Modes().CompleteStoreys() == 0)
        throw Error("There are no complete results to report; run Calc first");
    if (input.result->Response() && !input.spectrum)
        throw Error("The report of a response-spectrum analysis needs its spectrum");
    if (!input.result->History().empty() &&
        (!input.history || input.history->records.size() != input.result->History().size()))
        throw Error("The report of a response history needs its damping and how each record was read");
    ReportDocument document;
    for (const ReportSection section : kReportSections)
        section(document, input);
    return document;
}

HistorySeriesOptions ReportSeries(std::span<const GroundMotion> records) {
    std::size_t longest = 0;
    for (const GroundMotion& record : records)
        longest = std::max(longest, record.Acceleration.size());
    // Samples 0, k, 2k, ... are kept: floor((n - 1) / k) + 1 of n, at most S for k > (n - 1) / S.
    const std::size_t every =
        longest > 0 ? (longest - 1) / static_cast<std::size_t>(kReportSeriesSamples) + 1 : 1;
    return {true, static_cast<int>(every)};
}

std::string ReportPdf(const ReportInput& input) {
    const ReportDocument document = ReportBlocks(input);
    const Building& b = input.result->Model();
    TitleBlock title;
    title.title = !b.Name().empty()          ? b.Name()
                  : !input.modelFile.empty() ? input.modelFile
                                             : "Unnamed building";
    title.model = (input.modelFile.empty() ? std::string("not saved") : input.modelFile) +
                  (input.modelHash.empty() ? "" : " (" + input.modelHash + ")");
    title.units = UnitSystemName(b.Units());
    title.date = input.date;
    title.program = input.program + (input.version.empty() ? "" : " " + input.version);
    return RenderPdf(document, title, input.paper);
}

void SaveReport(const std::string& path, const ReportInput& input) {
    SaveFileAtomically(path, ReportPdf(input));
}

std::string ShortHash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string BuildingHash(const Building& building) {
    std::string text = building.Name() + "\n" + std::string(UnitSystemName(building.Units())) + "\n";
    const auto add = [&](const std::optional<Real>& v) {
        text += " " + (v ? FormatShortest(*v) : std::string("-"));
    };
    for (const Storey& s : building.Storeys()) {
        add(s.Mass);
        add(s.Stiffness);
        add(s.Height);
        add(s.Weight);
        add(s.GravityLoad);
        text += "\n";
    }
    return ShortHash(text);
}

} // namespace modeshape
