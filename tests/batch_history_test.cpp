// The batch tool's response history and calculation report: the JSON and CSV hold what the core computes,
// alike for every -j, bad records and clashing files are command-line errors, and the report is the report
// library's own for the same input.
#include "analysis/HistoryValues.h"
#include "analysis/Units.h"
#include "batch/Results.h"
#include "batch_support.h"
#include "files/GroundMotionFile.h"
#include "files/ModelFile.h"
#include "files_support.h"
#include "numeric/Conversions.h"
#include "report/Report.h"

#include "RunTool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace modeshape {
namespace {

using test::BatchRun;
using test::BatchWith;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const std::string kRecord = MODESHAPE_SOURCE_DIR "/docs/examples/artificial.at2";
const std::string kGb = "gb50011:alpha_max=0.08,tg=0.35";

std::string Example(const std::string& name) {
    return ReadBytes(MODESHAPE_SOURCE_DIR "/docs/examples/" + name);
}

// The built-in example's analyses as the core gives them for the options the batch tool reads.
struct CoreRun {
    std::optional<SpectrumRequest> spectrum;
    HistoryRequest history;
    AnalysisResult result;
};

CoreRun Core(const std::string& model, bool withSpectrum, HistorySeriesOptions series = {}) {
    BatchOptions options;
    if (withSpectrum)
        options.spectrum = kGb;
    CoreRun run{ReadSpectrumRequest(options), {}, {}};
    LineList lines;
    const Building building = ReadBuilding(LoadModel(model, lines), '.');
    run.history.Records.push_back(ReadGroundMotion(kRecord, {}, building.Units()));
    run.history.Series = series;
    AnalysisRequest request;
    request.Modal = true;
    request.Spectrum = run.spectrum ? &*run.spectrum : nullptr;
    request.History = &run.history;
    run.result = Analyze(building, request);
    return run;
}

TEST(BatchHistoryTest, TheJsonHoldsTheCoresHistoryValuesInTheirOrder) {
    ScratchFolder folder;
    const std::string model = folder / "twelve-storey.dat";
    WriteBytes(model, Example("twelve-storey.dat"));
    const BatchRun run = BatchWith({"--json", "--spectrum", kGb, "--history", kRecord, model});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json json = Json::parse(ReadBytes(folder / "twelve-storey.json"));
    ASSERT_EQ(json.at("history").size(), 1u);
    const Json& h = json.at("history")[0];

    const CoreRun core = Core(model, true);
    const HistoryValues values = ListHistoryValues(core.result.History().at(0));
    std::vector<std::string> keys;
    for (const auto& member : h.items())
        keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"record", "steps", "dt", "damping", "peak", "envelope",
                                              "base_shear_ratio"}));
    EXPECT_EQ(h.at("record"), values.Record);
    EXPECT_EQ(h.at("record"), "artificial.at2");
    EXPECT_EQ(h.at("steps"), values.Steps);
    EXPECT_EQ(h.at("dt").get<double>(), values.Step);
    EXPECT_EQ(h.at("damping").get<std::vector<double>>(), values.Damping);
    ASSERT_EQ(h.at("peak").size(), values.Peak.size());
    std::size_t p = 0;
    for (const auto& [key, value] : h.at("peak").items()) {
        EXPECT_EQ(key, values.Peak[p].first);
        EXPECT_EQ(value.get<double>(), values.Peak[p].second) << key;
        ++p;
    }
    ASSERT_EQ(h.at("envelope").size(), values.Envelope.size());
    std::size_t e = 0;
    for (const auto& [key, storeys] : h.at("envelope").items()) {
        EXPECT_EQ(key, values.Envelope[e].first);
        EXPECT_EQ(storeys.get<std::vector<double>>(), values.Envelope[e].second) << key;
        ++e;
    }
    // GB 50011 5.1.2: the record's peak base shear over the spectrum's.
    EXPECT_DOUBLE_EQ(h.at("base_shear_ratio").get<double>(),
                     std::abs(h.at("peak").at("base_shear").get<double>()) /
                         json.at("response_spectrum").at("base_shear").get<double>());

    // Without a spectrum there is no ratio; the damping is every mode's --history-damping.
    const BatchRun damped = BatchWith({"--json", "--history-damping", "0.02", "--history", kRecord, model});
    ASSERT_EQ(damped.exitCode, 0) << damped.err;
    const Json d = Json::parse(ReadBytes(folder / "twelve-storey.json")).at("history")[0];
    EXPECT_FALSE(d.contains("base_shear_ratio"));
    EXPECT_EQ(d.at("damping").get<std::vector<double>>(), std::vector<double>(12, 0.02));
}

// docs/analyses.md, "The example record on the built-in example": the figures shown are the batch tool's.
TEST(BatchHistoryTest, TheExamplesPeaksAreTheGuides) {
    ScratchFolder folder;
    const std::string model = folder / "twelve-storey.dat";
    WriteBytes(model, Example("twelve-storey.dat"));
    const std::string guide = ReadBytes(MODESHAPE_SOURCE_DIR "/docs/analyses.md");
    ASSERT_EQ(BatchWith({"--json", "--history", kRecord, model}).exitCode, 0);
    const Json peak = Json::parse(ReadBytes(folder / "twelve-storey.json")).at("history")[0].at("peak");
    const struct {
        const char* key;
        const char* unit;
        int decimals;
    } rows[] = {{"ground_acceleration", "m/s²", 4},
                {"base_shear", "kN", 2},
                {"roof_displacement", "m", 6},
                {"roof_acceleration", "m/s²", 4},
                {"drift", "m, the largest of any storey", 6}};
    for (const auto& r : rows) {
        const std::string row = std::string("| `") + r.key + "` (" + r.unit + ") | " +
                                FormatFixed(std::abs(peak.at(r.key).get<double>()), r.decimals, '.') + " | " +
                                FormatFixed(peak.at(std::string(r.key) + "_time").get<double>(), 2, '.') +
                                " s |";
        EXPECT_NE(guide.find(row), std::string::npos) << row;
    }
}

// The history CSV holds the tables and the series; the largest roof displacement of the series is the peak.
TEST(BatchHistoryTest, TheHistoryCsvHoldsTheTablesAndTheSeries) {
    ScratchFolder folder;
    const std::string model = folder / "twelve-storey.dat";
    WriteBytes(model, Example("twelve-storey.dat"));
    ASSERT_EQ(
        BatchWith({"--csv", "--history-series", "--history", kRecord, "--history", kRecord, model}).exitCode,
        0);
    std::istringstream csv(ReadBytes(folder / "twelve-storey.history.csv"));
    std::vector<std::vector<std::string>> tables(1);
    for (std::string line; std::getline(csv, line);) {
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        if (line.empty())
            tables.emplace_back();
        else
            tables.back().push_back(line);
    }
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(
        tables[0][0].rfind("record,steps,dt (s),ground_acceleration (m/s^2),ground_acceleration_time (s),"
                           "base_shear (kN),",
                           0),
        0u);
    EXPECT_EQ(tables[0].size(), 3u); // two records
    EXPECT_EQ(tables[1][0], "record,storey,displacement (m),displacement_time (s),drift (m),drift_time (s),"
                            "shear (kN),shear_time (s),acceleration (m/s^2),acceleration_time (s)");
    EXPECT_EQ(tables[1].size(), 1u + 2 * 12);
    EXPECT_EQ(tables[2][0].rfind("record,time (s),ground_acceleration (m/s^2),displacement_1 (m),", 0), 0u);
    ASSERT_EQ(tables[2].size(), 1u + 2 * 2000);

    const CoreRun core = Core(model, false);
    const Real roof = core.result.History()[0].RoofDisplacement.Value;
    // The column of displacement_12 in the series.
    std::vector<std::string> header;
    std::stringstream names(tables[2][0]);
    for (std::string name; std::getline(names, name, ',');)
        header.push_back(name);
    const auto column = static_cast<std::size_t>(
        std::find(header.begin(), header.end(), "displacement_12 (m)") - header.begin());
    ASSERT_LT(column, header.size());
    Real largest = 0.0;
    for (std::size_t r = 1; r <= 2000; ++r) {
        std::stringstream cells(tables[2][r]);
        std::string cell;
        for (std::size_t c = 0; c <= column; ++c)
            std::getline(cells, cell, ',');
        const Real value = std::stod(cell);
        if (std::abs(value) > std::abs(largest))
            largest = value;
    }
    EXPECT_EQ(largest, roof);
}

TEST(BatchHistoryTest, EveryJobCountWritesTheSameFiles) {
    std::map<std::string, std::string> first;
    for (const char* jobs : {"1", "2", "5"}) {
        SCOPED_TRACE(jobs);
        ScratchFolder folder;
        std::vector<std::string> args{"-j",         jobs, "--json",    "--csv", "--history-series",
                                      "--spectrum", kGb,  "--history", kRecord};
        for (int m = 0; m < 6; ++m) {
            const std::string model = folder / ("m" + std::to_string(m) + ".dat");
            WriteBytes(model, Example("twelve-storey.dat"));
            args.push_back(model);
        }
        const BatchRun run = BatchWith(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::map<std::string, std::string> files;
        for (const std::string& name : folder.Names())
            files[name] = ReadBytes(folder / name);
        EXPECT_EQ(files.size(), 6u * 5);
        if (first.empty())
            first = files;
        else
            EXPECT_EQ(files, first);
    }
}

TEST(BatchHistoryTest, BadRecordsAndOptionsAreCommandLineErrors) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, test::kUnitTwoStoreyModel);
    const std::string bad = folder / "bad.at2";
    WriteBytes(bad, "title\ndate\nunits of g\nNPTS= 2, DT= 0\n0.1 0.2\n");
    const std::string values = folder / "values.txt";
    WriteBytes(values, "0.0\n0.1\n");
    const std::string record = folder / "record.at2";
    fs::copy_file(kRecord, record);
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{"--json", "--history", bad, model},
         "--history " + bad + ": bad.at2, line 4: the time step must be greater than 0, not 0"},
        {{"--json", "--history", values, model},
         "--history " + values + ": values.txt, line 1: expected a time and an acceleration, not '0.0'"},
        {{"--json", "--history", values, "--history-step", "0", model},
         "--history-step needs a time step greater than 0, not '0'"},
        {{"--json", "--history", kRecord, "--history-damping", "1", model},
         "--history-damping needs a damping ratio at least 0 and below 1, not '1'"},
        {{"--json", "--history", kRecord, "--history-units", "furlong", model},
         "--history-units: 'furlong' is not an acceleration unit; the units are g, m/s2, cm/s2, in/s2, "
         "ft/s2"},
        {{"--json", "--history-damping", "0.02", model}, "--history-damping needs --history"},
        {{"--json", "--history-series", model}, "--history-series needs --history"},
        {{"--history", kRecord, model},
         "--history needs --json, --csv, --jsonl, --history-series or --report: the .out file has no place "
         "for the response"},
        {{"--jsonl", "-", "--history", kRecord, "--history-series"},
         "--jsonl writes JSON lines; --history-series cannot be used with it"},
        {{"--json", model, "--history"}, "--history needs a record file"},
        {{"--json", "--history", "", model}, "--history needs a record file"},
        {{"--json", "--report-date", "2026-01-01", model}, "--report-date needs --report"},
        {{"--report", folder / "r", "--report-date", "2026-02-30", model},
         "--report-date needs a date written YYYY-MM-DD, not '2026-02-30'"},
        {{"--report", folder / "r", "--paper", "a3", model}, "--paper needs a4 or letter, not 'a3'"},
        // A record is an input of the run: no result may replace it.
        {{"--json", "-o", record, "--history", record, model},
         "-o " + record + " would replace the record " + record},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const BatchRun run = BatchWith(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("modeshape-batch: " + c.problem, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\nTry 'modeshape-batch --help' for more information.\n"), std::string::npos);
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"bad.at2", "m.dat", "record.at2", "values.txt"}));
}

std::string PdfText(const std::string& pdf) {
    const Ran ran = RunTool(std::string(PDFTOTEXT) + " '" + pdf + "' -");
    EXPECT_EQ(ran.status, 0) << ran.out;
    return ran.out;
}

TEST(BatchReportTest, TheReportIsTheLibrarysForTheSameInput) {
    ScratchFolder folder;
    const std::string model = folder / "twelve-storey.dat";
    WriteBytes(model, Example("twelve-storey.dat"));
    const std::string reports = (folder.Path() / "reports" / "new").string();
    const BatchRun run = BatchWith(
        {"--report", reports, "--report-date", "2026-03-04", "--spectrum", kGb, "--history", kRecord, model});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder / "twelve-storey.out")); // the default format is still written
    const std::string pdf = (fs::path(reports) / "twelve-storey.pdf").string();
    const std::string text = PdfText(pdf);

    CoreRun core = Core(model, true);
    core.history.Series = ReportSeries(core.history.Records);
    AnalysisRequest request;
    request.Modal = true;
    request.Spectrum = &*core.spectrum;
    request.History = &core.history;
    const AnalysisResult result = Analyze(core.result.Model(), request);
    ReportInput input;
    input.result = &result;
    input.spectrum = &core.spectrum->spectrum;
    input.history = ReportHistory{core.history.Damping, {RecordOptions{}}};
    input.modelFile = "twelve-storey.dat";
    input.modelHash = ShortHash(Example("twelve-storey.dat"));
    input.date = "2026-03-04";
    input.program = "modeshape";
    input.version = MODESHAPE_VERSION;
    input.units = UnitLookupFor(result.Model().Units());
    const std::string own = folder / "own.pdf";
    WriteBytes(own, ReportPdf(input));
    EXPECT_EQ(text, PdfText(own));

    // The title block, the periods and the history's peak base shear.
    EXPECT_NE(text.find("twelve-storey.dat (" + ShortHash(Example("twelve-storey.dat")) + ")"),
              std::string::npos);
    EXPECT_NE(text.find("2026-03-04"), std::string::npos);
    EXPECT_NE(text.find(std::string("modeshape ") + MODESHAPE_VERSION), std::string::npos);
    for (const ModeProperties& mode : result.Modal()->Modes)
        EXPECT_NE(text.find(FormatFixed(mode.Period, 7, '.')), std::string::npos) << mode.Period;
    EXPECT_NE(text.find("9072.92"), std::string::npos);
}

TEST(BatchReportTest, JsonLinesGetAReportEachAndASecondOfOneFileNameIsRefused) {
    ScratchFolder folder;
    const std::string reports = folder / "reports";
    const std::string lines = R"({"name": "a/b", "mass": [1, 1], "stiffness": [1, 1]})"
                              "\n"
                              R"({"name": "a?b", "mass": [1, 1], "stiffness": [2, 2]})"
                              "\n"
                              R"({"name": "..", "mass": [1, 1], "stiffness": [1, 1]})"
                              "\n";
    const BatchRun run = BatchWith({"--jsonl", "-", "--report", reports, "--report-date", "2026-01-01",
                                    "--paper", "letter", "--history", kRecord},
                                   lines);
    EXPECT_EQ(run.exitCode, 1);
    std::istringstream out(run.out);
    std::vector<Json> results;
    for (std::string line; std::getline(out, line);)
        results.push_back(Json::parse(line));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].contains("modes"));
    EXPECT_EQ(results[0].at("history")[0].at("steps"), 2000);
    const std::string refused =
        "the report " + (fs::path(reports) / "a_b.pdf").string() + " is an earlier line's";
    EXPECT_EQ(results[1], Json::parse(R"({"name": "a?b", "line": 2, "error": ")" + refused + "\"}"));
    EXPECT_TRUE(results[2].contains("modes"));
    EXPECT_EQ(run.err, "a?b (line 2): " + refused + "\n");
    EXPECT_EQ(test::NamesIn(reports), (std::set<std::string>{"a_b.pdf", "_.pdf"}));
    EXPECT_NE(PdfText((fs::path(reports) / "a_b.pdf").string()).find("a/b"), std::string::npos);
    // Letter paper: 612 by 792 points.
    const Ran info = RunTool(std::string(PDFINFO) + " '" + (fs::path(reports) / "a_b.pdf").string() + "'");
    EXPECT_NE(info.out.find("612 x 792 pts"), std::string::npos) << info.out;
}

TEST(BatchReportTest, AReportThatWouldReplaceARecordOrAnotherModelsIsRefused) {
    ScratchFolder folder;
    fs::create_directories(folder.Path() / "x");
    const std::string a = folder / "m.dat";
    const std::string b = (folder.Path() / "x" / "m.dat").string();
    WriteBytes(a, test::kUnitTwoStoreyModel);
    WriteBytes(b, test::kUnitTwoStoreyModel);
    const std::string reports = folder / "reports";
    BatchRun run = BatchWith({"--report", reports, a, b});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("would both write " + (fs::path(reports) / "m.pdf").string()), std::string::npos)
        << run.err;
    // A record named as the report a model would write.
    fs::create_directories(reports);
    const std::string record = (fs::path(reports) / "m.pdf").string();
    fs::copy_file(kRecord, record);
    run = BatchWith({"--report", reports, "--history", record, a});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("would replace the record " + record), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "m.out"));
}

} // namespace
} // namespace modeshape
