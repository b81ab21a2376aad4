// The calculation report: what its text holds, that the PDF is sound (qpdf), its fonts embedded
// (pdffonts) and every page renderable (pdftoppm), the page layout's promises, and the example in
// docs/examples kept current.
#include "RunTool.h"
#include "analysis/AnalysisState.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"
#include "plot/Charts.h"
#include "report/ExampleReport.h"
#include "report/PdfReport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>

namespace modeshape {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class ReportFiles : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("modeshape-report-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Write(const std::string& bytes, const std::string& name = "report.pdf") {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Text(const fs::path& pdf, int page = 0) {
        const std::string pages =
            page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
        const Ran ran = RunTool(std::string(PDFTOTEXT) + pages + " " + Quoted(pdf) + " -");
        EXPECT_EQ(ran.status, 0) << ran.out;
        return ran.out;
    }
    static std::string Info(const fs::path& pdf) {
        const Ran ran = RunTool(std::string(PDFINFO) + " " + Quoted(pdf));
        EXPECT_EQ(ran.status, 0) << ran.out;
        return ran.out;
    }
    static int Pages(const fs::path& pdf) {
        std::smatch m;
        const std::string info = Info(pdf);
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
    }

    fs::path folder_;
};

const ExampleReport& Example() {
    static const ExampleReport example = MakeExampleReport();
    return example;
}

// The example's building analysed for its modes and their properties, and the design case where given.
AnalysisResult ExampleModal(const DesignRequest* design = nullptr) {
    AnalysisRequest request;
    request.Modal = true;
    request.Design = design;
    return Analyze(Example().result.Model(), request);
}

// The example's report input for a result without a spectrum or a history.
ReportInput InputFor(const AnalysisResult& result) {
    ReportInput input = Example().Input();
    input.result = &result;
    input.spectrum = nullptr;
    input.history.reset();
    return input;
}

// --- What the text holds ---

class ReportTextTest : public ReportFiles {};

TEST_F(ReportTextTest, ExampleHoldsTheKeyFigures) {
    const ExampleReport& ex = Example();
    const std::string text = Text(Write(ReportPdf(ex.Input())));
    // The built-in example's periods and the first shape's bottom component, as DefaultModelTest has them.
    for (const char* figure : {"1.4076079", "0.4771416", "0.2897551", "0.0716895", "366 rotations"})
        EXPECT_NE(text.find(figure), std::string::npos) << figure;

    // Mode 1's participation factor by its definition, Σ m φ / Σ m φ² over the normalised shape.
    const AnalysisState& s = ex.result.Modes();
    const Building& b = ex.result.Model();
    double excitation = 0.0, generalised = 0.0;
    for (int i = 1; i <= b.StoreyCount(); ++i) {
        const double phi = s.NormShape[s.ModeOrder[1]][i];
        excitation += b.At(i).Mass * phi;
        generalised += b.At(i).Mass * phi * phi;
    }
    const std::string gamma = FormatFixed(excitation / generalised, 7, '.');
    EXPECT_NE(text.find(gamma), std::string::npos) << gamma;

    // docs/analyses.md gives 1563.84 kN by CQC for alpha_max 0.08; S(T) is proportional to alpha_max, so
    // intensity 8 (0.16) doubles it.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("Base shear V = ([0-9.]+)"))) << text;
    EXPECT_NEAR(std::stod(m[1]), 2 * 1563.84, 0.011);

    for (const char* words : {"Built-in 12-storey example", "twelve-storey.dat", "t-kN-m", kExampleReportDate,
                              "modeshape 1.0.0", "A = M^-1/2 K M^-1/2", "GB 50011-2010, 5.1.4",
                              "gb50011:alpha_max=0.16,tg=0.35,damping=0.05", "2 modes reach 90 % of it"})
        EXPECT_NE(text.find(words), std::string::npos) << words;
}

// The charts' and the mode sheet's words are text in the PDF, not outlines.
TEST_F(ReportTextTest, ChartsAndTheModeSheetCarryText) {
    const std::string text = Text(Write(ReportPdf(Example().Input())));
    for (const char* words : {"Mass ratio (%)", "Period T (s)", "S (fraction of g)", "Storey shear", "90 %",
                              "Mode shapes of the 12-storey building", "T = 1.408"})
        EXPECT_NE(text.find(words), std::string::npos) << words;
}

TEST_F(ReportTextTest, SectionsAppearWhenTheirAnalysisWasRun) {
    const Building building = Example().result.Model();
    AnalysisRequest modal;
    modal.Modal = true;
    struct Case {
        const char* name;
        AnalysisRequest request;
        bool modal;
    };
    for (const Case& c : {Case{"modes", {}, false}, Case{"modal", modal, true}}) {
        const AnalysisResult result = Analyze(building, c.request);
        ReportInput input = Example().Input();
        input.result = &result;
        const std::string text = Text(Write(ReportPdf(input)));
        EXPECT_NE(text.find("Normalised mode shapes"), std::string::npos) << c.name;
        EXPECT_NE(text.find("1.4076079"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("Effective mass") != std::string::npos, c.modal) << c.name;
        EXPECT_EQ(text.find("Base shear"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("CQC"), std::string::npos) << c.name;
    }
}

TEST_F(ReportTextTest, UnitsComeFromTheLookupAndOnlyFromIt) {
    ReportInput input = Example().Input();
    input.units = {};
    std::string text = Text(Write(ReportPdf(input)));
    EXPECT_EQ(text.find("(kN"), std::string::npos);
    input.units = [](Quantity q) -> std::string {
        switch (q) {
        case Quantity::Mass:
            return "t";
        case Quantity::Force:
            return "kN";
        case Quantity::Length:
            return "m";
        case Quantity::Stiffness:
            return "kN/m";
        default:
            return "";
        }
    };
    text = Text(Write(ReportPdf(input)));
    for (const char* header :
         {"Mass (t)", "Stiffness (kN/m)", "Height (m)", "Shear (kN)", "Storey shear (kN)"})
        EXPECT_NE(text.find(header), std::string::npos) << header;
}

TEST_F(ReportTextTest, NumbersTakeTheDecimalSeparator) {
    ReportInput input = Example().Input();
    input.decimalSeparator = ',';
    const std::string text = Text(Write(ReportPdf(input)));
    EXPECT_NE(text.find("1,4076079"), std::string::npos);
    EXPECT_EQ(text.find("1.4076079"), std::string::npos);
}

TEST(ReportInputTest, RefusesAMissingResultOrSpectrum) {
    try {
        (void)ReportPdf(ReportInput{});
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "There are no complete results to report; run Calc first");
    }
    ReportInput input = Example().Input();
    input.spectrum = nullptr;
    try {
        (void)ReportPdf(input);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "The report of a response-spectrum analysis needs its spectrum");
    }
}

// The FNV-1a 64-bit test vectors of its authors.
TEST(ReportHashTest, ShortHashIsFnv1a64) {
    EXPECT_EQ(ShortHash(""), "cbf29ce484222325");
    EXPECT_EQ(ShortHash("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(ShortHash("foobar"), "85944171f73967e8");
}

// The curve reaches 4 s for short periods, a quarter beyond the longest one for long periods, and no
// further than GB 50011's 6 s; modes sit at their periods, the scale applied to both.
TEST(ReportSpectrumCurveTest, SpansThePeriodsAndCarriesTheScale) {
    const ExampleReport& ex = Example();
    ResponseSpectrumResult r = *ex.result.Response();
    r.Options.Scale = 2.0;
    struct Case {
        double longest, end;
    };
    for (const Case c : {Case{1.4076079, 4.0}, Case{4.0, 5.0}, Case{5.5, 6.0}}) {
        r.Modes[0].Period = c.longest;
        const SpectrumCurve curve = ResponseSpectrumCurve(ex.spectrum, r);
        ASSERT_EQ(curve.curve.size(), 401u);
        EXPECT_EQ(curve.curve.front().Period, 0.0);
        EXPECT_DOUBLE_EQ(curve.curve.back().Period, c.end) << c.longest;
        // GB 50011 starts at 0.45 alpha_max.
        EXPECT_DOUBLE_EQ(curve.curve.front().Value, 2.0 * 0.45 * 0.16);
        ASSERT_EQ(curve.modes.size(), r.Modes.size());
        EXPECT_EQ(curve.modes[0].Period, c.longest);
        EXPECT_EQ(curve.modes[1].Value, 2.0 * r.Modes[1].SpectralValue);
    }
}

// The example record's peaks as docs/analyses.md gives them for the built-in example ("The example record
// on the built-in example"); storey heights change neither.
TEST_F(ReportTextTest, ExampleHoldsTheResponseHistory) {
    // The section alone: the design check before it quotes 5.1.2's conditions for the base shear method.
    const std::string report = Text(Write(ReportPdf(Example().Input())));
    const std::size_t section = report.find("\nResponse history\n");
    ASSERT_NE(section, std::string::npos);
    const std::string text = report.substr(section);
    for (const char* words : {"Response history", "artificial.at2", "Nigam and Jennings, 1969",
                              "ζ = 0.05 in every mode", "9072.92", "7.0500000", "0.086011", "7.1400000",
                              "Peak 9072.92 kN at 7.05 s", "Peak 0.086011 m at 7.14 s",
                              "Peak -0.9810 m/s² at 2.47 s", "Time t (s)", "Ground acceleration (m/s²)",
                              "Roof displacement (m)", "Base shear (kN)", "Drift (m)", "Displacement (m)"})
        EXPECT_NE(text.find(words), std::string::npos) << words;
    // The record lasts 1999 steps of 0.01 s, written with the decimals of its step.
    EXPECT_NE(text.find("\n19.99\n"), std::string::npos);
    EXPECT_EQ(text.find("19.9900"), std::string::npos);
    // One record: no base-shear checks.
    EXPECT_EQ(text.find("5.1.2"), std::string::npos);
}

TEST_F(ReportTextTest, HistorySectionOnlyWhenTheAnalysisRan) {
    const AnalysisResult result = ExampleModal();
    const ReportInput input = InputFor(result);
    const std::string text = Text(Write(ReportPdf(input)));
    for (const char* words : {"Response history", "artificial.at2", "Time t (s)"})
        EXPECT_EQ(text.find(words), std::string::npos) << words;
}

// Two records against the example's GB 50011 spectrum, the second a fifth of the first, under Rayleigh
// damping fixed at modes 1 and 3.
TEST_F(ReportTextTest, SeveralRecordsAreCheckedAgainstTheSpectrum) {
    const ExampleReport& ex = Example();
    HistoryRequest history;
    RecordOptions fifth;
    fifth.Scale = 0.2;
    for (const RecordOptions& options : {RecordOptions{}, fifth})
        history.Records.push_back(
            ReadGroundMotion(kExampleRecordPath, options, UnitSystem::TonneKilonewtonMetre));
    history.Records[1].Name = "fifth.at2";
    history.Damping = {DampingKind::Rayleigh, {0.05, 0.05}, {1, 3}};
    const SpectrumRequest spectrum{ex.spectrum, {}};
    AnalysisRequest request;
    request.Spectrum = &spectrum;
    request.History = &history;
    const AnalysisResult result = Analyze(ex.result.Model(), request);
    ReportInput input = ex.Input();
    input.result = &result;
    input.history = ReportHistory{history.Damping, {RecordOptions{}, fifth}};
    const std::string text = Text(Write(ReportPdf(input)));

    // The ratios by hand from the peaks: 9072.92 / 3127.68 and a fifth of it; their mean three fifths.
    const Real spectrumShear = result.Response()->BaseShear;
    const Real first = std::abs(result.History()[0].BaseShear.Value);
    EXPECT_NEAR(std::abs(result.History()[1].BaseShear.Value), 0.2 * first, 1e-9 * first);
    for (const std::string& words :
         {std::string("GB 50011-2010, 5.1.2 (3)"), std::string("fifth.at2"), std::string("0.2"),
          FormatFixed(100.0 * first / spectrumShear, 1, '.') + " %",
          FormatFixed(20.0 * first / spectrumShear, 1, '.') + " %",
          FormatFixed(60.0 * first / spectrumShear, 1, '.') + " %", std::string("65.0 %"),
          std::string("80.0 %"), std::string("falls short"),
          std::string("The records do not meet clause 5.1.2 (3).")})
        EXPECT_NE(text.find(words), std::string::npos) << words;
    EXPECT_LT(0.2 * first / spectrumShear, 0.65); // so the fifth fails and the first passes
    EXPECT_GT(0.6 * first / spectrumShear, 0.80); // and the mean passes

    // Rayleigh damping: zeta = a0 / (2 w) + a1 w / 2 with a0 = 2 zeta wi wj / (wi + wj) and
    // a1 = 2 zeta / (wi + wj) for one ratio at both modes.
    const auto omega = [&](int mode) {
        return 2 * std::numbers::pi / result.Modal()->Modes[mode - 1].Period;
    };
    const Real wi = omega(1), wj = omega(3), w2 = omega(2);
    const Real a0 = 2 * 0.05 * wi * wj / (wi + wj), a1 = 2 * 0.05 / (wi + wj);
    const std::string zeta2 = FormatFixed(a0 / (2 * w2) + a1 * w2 / 2, 4, '.');
    std::smatch m;
    // Mode 2's row: its period, omega and ratio.
    const std::string row = "0\\.4771416\\n+" + FormatFixed(w2, 4, '.') + "\\n+([0-9.]+)\\n";
    ASSERT_TRUE(std::regex_search(text, m, std::regex(row))) << text;
    EXPECT_EQ(m[1], zeta2);
    EXPECT_NE(text.find("Rayleigh damping, C = a0 M + a1 K"), std::string::npos);
}

TEST(ReportInputTest, RefusesAHistoryWithoutHowItWasAskedFor) {
    ReportInput input = Example().Input();
    input.history.reset();
    try {
        (void)ReportPdf(input);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "The report of a response history needs its damping and how each record was read");
    }
}

// Every k-th sample, k the smallest that keeps at most 2,500 of the longest record: floor((n - 1) / k) + 1
// of n, so 2,500 of 5,000 at k = 2 and of 100,000 at k = 40.
TEST(ReportSeriesTest, KeepsAtMostTheSamplesAChartShows) {
    const struct {
        std::size_t steps;
        int every;
    } rows[] = {{2, 1}, {2000, 1}, {2500, 1}, {2501, 2}, {5000, 2}, {5001, 3}, {100000, 40}};
    for (const auto& r : rows) {
        std::vector<GroundMotion> records{{"short", 0.01, std::vector<Real>(2)},
                                          {"long", 0.01, std::vector<Real>(r.steps)}};
        const HistorySeriesOptions options = ReportSeries(records);
        EXPECT_TRUE(options.Keep);
        EXPECT_EQ(options.Every, r.every) << r.steps;
    }
}

// --- The PDF itself ---

class ReportPdfTest : public ReportFiles {};

TEST_F(ReportPdfTest, PassesQpdfCheck) {
    const Ran ran = RunTool(std::string(QPDF) + " --check " + Quoted(Write(ReportPdf(Example().Input()))));
    EXPECT_EQ(ran.status, 0) << ran.out;
    EXPECT_NE(ran.out.find("No syntax or stream encoding errors"), std::string::npos) << ran.out;
}

TEST_F(ReportPdfTest, EmbedsEveryFont) {
    const Ran ran = RunTool(std::string(PDFFONTS) + " " + Quoted(Write(ReportPdf(Example().Input()))));
    ASSERT_EQ(ran.status, 0) << ran.out;
    std::istringstream lines(ran.out);
    std::string header, rule, line;
    std::getline(lines, header);
    std::getline(lines, rule);
    const std::size_t emb = header.find("emb");
    ASSERT_NE(emb, std::string::npos) << ran.out;
    int fonts = 0;
    while (std::getline(lines, line)) {
        ++fonts;
        EXPECT_EQ(line.substr(emb, 3), "yes") << line;
    }
    EXPECT_GT(fonts, 0) << ran.out;
}

TEST_F(ReportPdfTest, RendersEveryPage) {
    const fs::path pdf = Write(ReportPdf(MakeUniformReport(MaxStoreys).Input()));
    const int pages = Pages(pdf);
    ASSERT_GT(pages, 1);
    const Ran ran =
        RunTool(std::string(PDFTOPPM) + " -r 20 -png " + Quoted(pdf) + " " + Quoted(folder_ / "page"));
    ASSERT_EQ(ran.status, 0) << ran.out;
    int rendered = 0;
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().extension() == ".png") {
            ++rendered;
            std::ifstream png(entry.path(), std::ios::binary);
            char signature[4] = {};
            png.read(signature, 4);
            EXPECT_EQ(std::string(signature + 1, 3), "PNG") << entry.path();
        }
    EXPECT_EQ(rendered, pages);
}

TEST_F(ReportPdfTest, TitleBlockOnEveryPageWithItsNumber) {
    const fs::path pdf = Write(ReportPdf(Example().Input()));
    const int pages = Pages(pdf);
    ASSERT_GT(pages, 1);
    for (int p = 1; p <= pages; ++p) {
        const std::string text = Text(pdf, p);
        EXPECT_NE(text.find("Page " + std::to_string(p) + " of " + std::to_string(pages)), std::string::npos)
            << p;
        EXPECT_NE(text.find("Built-in 12-storey example"), std::string::npos) << p;
        EXPECT_NE(text.find(kExampleReportDate), std::string::npos) << p;
    }
}

TEST_F(ReportPdfTest, A4ByDefaultLetterAsAnOption) {
    ReportInput input = Example().Input();
    EXPECT_NE(Info(Write(ReportPdf(input), "a4.pdf")).find("595.276 x 841.89 pts"), std::string::npos);
    input.paper = PaperSize::Letter;
    EXPECT_NE(Info(Write(ReportPdf(input), "letter.pdf")).find("612 x 792 pts"), std::string::npos);
}

// --- The layout ---

class ReportLayoutTest : public ReportFiles {};

TEST_F(ReportLayoutTest, LongTableRepeatsItsHeaderOnEveryPage) {
    ReportDocument document;
    ReportTable table;
    table.header = {"Row number", "Square"};
    for (int i = 1; i <= 150; ++i)
        table.rows.push_back({"row " + std::to_string(i), std::to_string(i * i)});
    document.Add(std::move(table));
    const fs::path pdf =
        Write(RenderPdf(document, {"Long", "none", "t-kN-m", "today", "test"}, PaperSize::A4));
    const int pages = Pages(pdf);
    ASSERT_GT(pages, 2);
    std::string all;
    for (int p = 1; p <= pages; ++p) {
        const std::string text = Text(pdf, p);
        EXPECT_NE(text.find("Row number"), std::string::npos) << "page " << p;
        all += text;
    }
    for (int i : {1, 75, 150})
        EXPECT_NE(all.find("row " + std::to_string(i) + "\n"), std::string::npos) << i;
}

TEST_F(ReportLayoutTest, WideTableSplitsIntoGroupsThatRepeatTheKeyColumn) {
    ReportDocument document;
    ReportTable table;
    table.header = {"Key"};
    for (int c = 1; c <= 30; ++c)
        table.header.push_back("Column " + std::to_string(c));
    table.rows.push_back({"first"});
    for (int c = 1; c <= 30; ++c)
        table.rows.back().push_back("-0.1234567");
    document.Add(std::move(table));
    const std::string text =
        Text(Write(RenderPdf(document, {"Wide", "none", "t-kN-m", "today", "test"}, PaperSize::A4)));
    int keys = 0;
    for (std::size_t at = text.find("Key"); at != std::string::npos; at = text.find("Key", at + 1))
        ++keys;
    EXPECT_GT(keys, 1) << text;
    for (int c : {1, 15, 30})
        EXPECT_NE(text.find("Column " + std::to_string(c)), std::string::npos) << c;
}

// --- The design check ---

// pdftotext breaks wrapped lines and table cells with newlines; texts are compared with single spaces.
std::string Spaced(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }
// The text with each table row on a line (pdftotext -layout), spaced.
std::string SpacedRows(const fs::path& pdf) {
    const Ran ran = RunTool(std::string(PDFTOTEXT) + " -layout " + Quoted(pdf) + " -");
    EXPECT_EQ(ran.status, 0) << ran.out;
    return Spaced(ran.out);
}

// The example's case, GB 50011 intensity 8: docs/analyses.md gives the built-in example with 3 m storeys
// at intensity 7 (alpha_max 0.08); every force and drift is proportional to alpha_max, so intensity 8
// (0.16) doubles them: F_Ek 2 x 1513.71 kN, the spectrum analysis 2 x 1563.84 kN, storey 2's drift
// 2 x 1.882 mm over 3 m against 1/550.
TEST_F(ReportTextTest, ExampleHoldsTheDesignCheck) {
    const ExampleReport& ex = Example();
    const DesignCheckResult& r = *ex.result.Design();
    EXPECT_NEAR(r.ElfBaseShear, 2 * 1513.71, 0.011);
    EXPECT_NEAR(r.RsaBaseShearUnscaled, 2 * 1563.84, 0.011);
    EXPECT_NEAR(r.Storeys[1].DriftRatio, 2 * 1.882e-3 / 3.0, 0.0005e-3 * 2 / 3.0);
    EXPECT_NEAR(r.Storeys[1].DriftLimit, 1.0 / 550, 1e-15);
    EXPECT_TRUE(r.Ok());

    const fs::path pdf = Write(ReportPdf(ex.Input()));
    const std::string text = Text(pdf);
    const std::string spaced = Spaced(text);
    const std::string rows = SpacedRows(pdf);
    for (const char* words :
         {"Design check",
          "GB 50011-2010 for the case gb50011-2010:intensity=8,level=frequent,group=1,site=II,",
          "Lateral-force method (GB 50011-2010, 5.2.1)", "Storey drift (GB 50011-2010, 5.5.1, Table 5.5.1)",
          "Minimum storey shear (GB 50011-2010, 5.2.5, Table 5.2.5)",
          "Stability (JGJ 3-2010, 5.4.1 and 5.4.4)", "ΣG / (D h)", "Drift ratio Δ / h", "Storey shear (kN)",
          "Lateral-force method", "Spectrum analysis, scaled", "Every check passes."})
        EXPECT_NE(spaced.find(words), std::string::npos) << words;
    // The base shears, and each storey's drift ratio with the allowed ratio and its verdict.
    EXPECT_NE(spaced.find("base shear V = " + FormatFixed(r.ElfBaseShear, 2, '.') + " kN"),
              std::string::npos);
    EXPECT_NE(spaced.find("Base shear before scaling " + FormatFixed(r.RsaBaseShearUnscaled, 2, '.') + " kN"),
              std::string::npos);
    for (const DesignStorey& d : r.Storeys) {
        const std::string row =
            FormatFixed(d.DriftRatio, 6, '.') + " " + FormatFixed(d.DriftLimit, 6, '.') + " passes";
        EXPECT_NE(rows.find(row), std::string::npos) << row;
    }
    for (const std::string& note : r.Notes)
        EXPECT_NE(spaced.find(Spaced(note)), std::string::npos) << note;
    EXPECT_EQ(text.find("FAILS"), std::string::npos);
}

// Under the rc-wall limit of 1/1000 the example's largest drift ratios fail: the rows say so in words and
// the verdict quotes every failed clause as the check gives it.
TEST_F(ReportTextTest, FailingChecksAreNamedInWords) {
    DesignRequest design;
    design.Case = ParseDesignCase("gb50011-2010:intensity=8,site=II,structure=rc-wall");
    const AnalysisResult result = ExampleModal(&design);
    const DesignCheckResult& r = *result.Design();
    ASSERT_FALSE(r.Ok());
    const fs::path pdf = Write(ReportPdf(InputFor(result)));
    const std::string spaced = Spaced(Text(pdf));
    const std::string rows = SpacedRows(pdf);
    int failing = 0;
    for (const DesignStorey& d : r.Storeys) {
        failing += d.DriftOk ? 0 : 1;
        const std::string row =
            FormatFixed(d.DriftRatio, 6, '.') + " 0.001000 " + (d.DriftOk ? "passes" : "FAILS");
        EXPECT_NE(rows.find(row), std::string::npos) << row;
    }
    EXPECT_GT(failing, 0);
    EXPECT_EQ(static_cast<int>(r.Failed.size()), failing);
    EXPECT_NE(spaced.find("The building fails " + std::to_string(failing) + " check"), std::string::npos);
    for (const std::string& failed : r.Failed)
        EXPECT_NE(spaced.find("FAILS " + Spaced(failed) + "."), std::string::npos) << failed;
    EXPECT_EQ(spaced.find("Every check passes."), std::string::npos);
}

TEST_F(ReportTextTest, DesignSectionOnlyWhenTheAnalysisRan) {
    const AnalysisResult result = ExampleModal();
    const ReportInput input = InputFor(result);
    const std::string text = Text(Write(ReportPdf(input)));
    for (const char* words : {"Design check", "5.5.1", "Drift ratio Δ / h", "Every check passes."})
        EXPECT_EQ(text.find(words), std::string::npos) << words;
}

// --- The example of the docs ---

TEST_F(ReportFiles, DocsExampleIsCurrent) {
    const fs::path kept = MODESHAPE_SOURCE_DIR "/docs/examples/report-example.pdf";
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(Text(Write(ReportPdf(Example().Input()))), Text(kept))
        << "make it again with: modeshape-report-example docs/examples/report-example.pdf";
}

} // namespace
} // namespace modeshape
