// JSON Lines reports that replace older ones: named only once durable, yet whole, in line order, the
// first of two lines of one name having the report, a failed save leaving the older report, and a run
// ended by a signal leaving no temporary behind.
#include "batch_support.h"
#include "files_support.h"

#include "RunTool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace modeshape {
namespace {

using test::BatchRun;
using test::BatchWith;
using test::JsonLinesOf;
using test::NamesIn;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string ModelLine(const std::string& name, int stiffness) {
    return R"({"name": ")" + name + R"(", "mass": [1, 1], "stiffness": [)" + std::to_string(stiffness) +
           ", " + std::to_string(stiffness) + "]}\n";
}

Json ErrorLine(const std::string& name, int line, const std::string& error) {
    Json json;
    json["name"] = name;
    json["line"] = line;
    json["error"] = error;
    return json;
}

const std::vector<std::string> kReportOptions = {"--report-date", "2026-01-01"};

std::vector<std::string> ReportArgs(const std::string& jsonl, const std::string& reports, const char* jobs) {
    std::vector<std::string> args = {"-j", jobs, "--jsonl", jsonl, "--report", reports};
    args.insert(args.end(), kReportOptions.begin(), kReportOptions.end());
    return args;
}

TEST(BatchReportReplaceTest, ReplacedReportsAreTheNewOnesWholeAndTheLinesKeepTheirOrder) {
    ScratchFolder folder;
    const std::string fresh = folder / "fresh", reports = folder / "reports";
    std::string lines;
    for (int i = 0; i < 24; ++i)
        lines += ModelLine("r" + std::to_string(i), i + 1);
    lines += ModelLine("r3", 99); // line 25: r3's report is line 4's
    ASSERT_EQ(BatchWith(ReportArgs("-", fresh, "4"), lines).exitCode, 1);

    // Older reports for every other line, some shorter than the new ones and some longer; r5.pdf is a
    // folder, which no report can replace.
    fs::create_directories(reports);
    for (int i = 0; i < 24; i += 2)
        WriteBytes((fs::path(reports) / ("r" + std::to_string(i) + ".pdf")).string(),
                   i % 4 == 0 ? std::string("older") : std::string(300000, 'x'));
    const std::string folderReport = (fs::path(reports) / "r5.pdf").string();
    fs::create_directories(folderReport);
    const BatchRun run = BatchWith(ReportArgs("-", reports, "4"), lines, 4);
    EXPECT_EQ(run.exitCode, 1);

    const std::vector<Json> out = JsonLinesOf<Json>(run.out);
    ASSERT_EQ(out.size(), 25u) << run.out;
    for (std::size_t l = 0; l < out.size(); ++l)
        EXPECT_EQ(out[l].at("name"), l < 24 ? "r" + std::to_string(l) : "r3") << l;
    const std::string cannot = "Cannot create file \"" + folderReport + "\". Is a directory";
    EXPECT_EQ(out[5], ErrorLine("r5", 6, cannot));
    const std::string earlier =
        "the report " + (fs::path(reports) / "r3.pdf").string() + " is an earlier line's";
    EXPECT_EQ(out[24], ErrorLine("r3", 25, earlier));
    EXPECT_EQ(run.err, "r5 (line 6): " + cannot + "\nr3 (line 25): " + earlier + "\n");
    for (const std::size_t l : {0u, 1u, 3u, 23u})
        EXPECT_TRUE(out[l].contains("modes")) << out[l];

    // Byte for byte the reports of a run that found none, and nothing else left beside them.
    std::set<std::string> expected = {"r5.pdf"};
    for (int i = 0; i < 24; ++i) {
        if (i == 5)
            continue;
        const std::string name = "r" + std::to_string(i) + ".pdf";
        expected.insert(name);
        EXPECT_EQ(ReadBytes((fs::path(reports) / name).string()),
                  ReadBytes((fs::path(fresh) / name).string()))
            << name;
    }
    EXPECT_EQ(NamesIn(reports), expected);
    EXPECT_TRUE(fs::is_directory(folderReport));
}

TEST(BatchReportReplaceTest, AReportThatCannotBeWrittenLeavesTheOlderOneAndNoTemporary) {
    ScratchFolder folder;
    const std::string jsonl = folder / "study.jsonl", reports = folder / "reports";
    WriteBytes(jsonl, ModelLine("a", 1) + ModelLine("b", 2));
    fs::create_directories(reports);
    const std::string older = (fs::path(reports) / "a.pdf").string();
    WriteBytes(older, "older");
    // Half a kilobyte (dash counts 512-byte blocks): every report is larger.
    std::string command = "(ulimit -f 1; exec " MODESHAPE_BATCH_EXE;
    for (const std::string& arg : ReportArgs(jsonl, reports, "2"))
        command += " '" + arg + "'";
    const Ran ran = RunTool(command + " 2>/dev/null)");
    EXPECT_EQ(WEXITSTATUS(ran.status), 1) << ran.out;
    const std::vector<Json> out = JsonLinesOf<Json>(ran.out);
    ASSERT_EQ(out.size(), 2u) << ran.out;
    const std::string tooLarge = ". File too large; the file size limit (ulimit -f) is 512 bytes";
    EXPECT_EQ(out[0], ErrorLine("a", 1, "Cannot create file \"" + older + "\"" + tooLarge));
    EXPECT_EQ(out[1],
              ErrorLine("b", 2,
                        "Cannot create file \"" + (fs::path(reports) / "b.pdf").string() + "\"" + tooLarge));
    EXPECT_EQ(ReadBytes(older), "older");
    EXPECT_EQ(NamesIn(reports), (std::set<std::string>{"a.pdf"}));
}

// A killed run's report temporaries are removed by the next run into the folder, whatever their names;
// one a running save holds, and a temporary of another kind of file, stay.
TEST(BatchReportReplaceTest, AKilledRunsReportTemporariesAreRemovedByTheNextRun) {
    ScratchFolder folder;
    const std::string reports = folder / "reports";
    fs::create_directories(reports);
    for (const char* name : {".r1.pdf.tmp-abcd1234", ".other.pdf.tmp-0000zzzz", ".r2.pdf.tmp-held0001",
                             ".notes.txt.tmp-abcd1234"})
        WriteBytes((fs::path(reports) / name).string(), "");
    const test::LockingProcess held((fs::path(reports) / ".r2.pdf.tmp-held0001").string());
    ASSERT_TRUE(held.Locked());
    const BatchRun run = BatchWith(ReportArgs("-", reports, "2"), ModelLine("r9", 5));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(NamesIn(reports),
              (std::set<std::string>{"r9.pdf", ".r2.pdf.tmp-held0001", ".notes.txt.tmp-abcd1234"}));
}

TEST(BatchReportReplaceTest, ATerminatedRunRemovesTheReportsInFlightAndEndsByTheSignal) {
    ScratchFolder folder;
    const std::string jsonl = folder / "study.jsonl", fresh = folder / "fresh", reports = folder / "reports";
    // Enough lines that the signal comes while reports are being replaced.
    constexpr int kLines = 400;
    std::string lines;
    for (int i = 0; i < kLines; ++i)
        lines += ModelLine("r" + std::to_string(i), i % 7 + 1);
    WriteBytes(jsonl, lines);
    ASSERT_EQ(BatchWith(ReportArgs(jsonl, fresh, "2"), "", 2).exitCode, 0);
    const auto older = [&] {
        fs::create_directories(reports);
        for (int i = 0; i < kLines; ++i)
            WriteBytes((fs::path(reports) / ("r" + std::to_string(i) + ".pdf")).string(), "older");
    };
    older();
    std::vector<std::string> args = {MODESHAPE_BATCH_EXE};
    for (const std::string& arg : ReportArgs(jsonl, reports, "2"))
        args.push_back(arg);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = test::StartProcess(args, true);
        ASSERT_GE(child, 0);
        // Until the first report is replaced: the older one it was swapped with then waits to be reused.
        while (ReadBytes((fs::path(reports) / "r0.pdf").string()) == "older")
            ::usleep(1000);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        const std::set<std::string> names = NamesIn(reports);
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kLines));
        for (const std::string& name : names)
            ASSERT_EQ(name.find(".tmp-"), std::string::npos) << name;
        for (int i = 0; i < kLines; i += 13) {
            const std::string name = "r" + std::to_string(i) + ".pdf";
            const std::string report = ReadBytes((fs::path(reports) / name).string());
            EXPECT_TRUE(report == "older" || report == ReadBytes((fs::path(fresh) / name).string())) << name;
        }
        older();
    }
}

} // namespace
} // namespace modeshape
