#include "batch/Batch.h"
#include "files_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace modeshape {
namespace {

using test::kUnitTwoStoreyModel;
using test::kUnitTwoStoreyResults;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

struct BatchRun {
    int exitCode;
    std::string out, err;
};

BatchRun Batch(const std::vector<std::string>& args, char separator = '.') {
    std::ostringstream out, err;
    const int code = RunBatch(args, out, err, separator);
    return {code, out.str(), err.str()};
}

TEST(BatchTest, EveryGoodModelGetsResultsAndEveryBadOneAnError) {
    ScratchFolder folder;
    const std::string good = folder / "good.dat";
    const std::string bad = folder / "bad.dat";
    const std::string noExtension = folder / "plain";
    const std::string missing = folder / "missing.dat";
    const std::string outOfRange = folder / "tall.dat";
    WriteBytes(good, kUnitTwoStoreyModel);
    WriteBytes(bad, "2\r\n1\r\nabc\r\n1\r\n1\r\n");
    WriteBytes(folder / "bad.out", "older results\r\n");
    WriteBytes(noExtension, kUnitTwoStoreyModel);
    WriteBytes(outOfRange, "25\r\n");

    const BatchRun run = Batch({bad, good, missing, noExtension, outOfRange});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, bad + ": 'abc' is not a valid floating point value\n" + missing +
                           ": Cannot open file \"" + missing + "\". " + std::strerror(ENOENT) + "\n" +
                           outOfRange +
                           ": The model file holds a storey count of 25; a model has 2 to 20 storeys\n");
    EXPECT_EQ(ReadBytes(folder / "good.out"), kUnitTwoStoreyResults);
    EXPECT_EQ(ReadBytes(folder / "plain.out"), kUnitTwoStoreyResults);
    EXPECT_EQ(ReadBytes(folder / "bad.out"), "older results\r\n"); // a failing model writes nothing
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"bad.dat", "bad.out", "good.dat", "good.out", "plain",
                                                     "plain.out", "tall.dat"}));

    EXPECT_EQ(Batch({good, noExtension}).exitCode, 0);
}

TEST(BatchTest, TheLocaleSeparatorReadsTheModelAndWritesTheResults) {
    ScratchFolder folder;
    const std::string model = folder / "comma.dat";
    WriteBytes(model, "2\r\n1,0\r\n1\r\n1E0\r\n,1e1\r\n");
    const BatchRun run = Batch({"-o", "-", model}, ',');
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Period\r\n"
                       "10,1664074 3,8832221 \r\n"
                       "Mode\r\n"
                       "0,6180340 1,0000000 \r\n"
                       "1,0000000 -0,6180340 \r\n");

    // The same file under a full-stop locale fails at its first comma.
    const BatchRun dot = Batch({model});
    EXPECT_EQ(dot.exitCode, 1);
    EXPECT_EQ(dot.err, model + ": '1,0' is not a valid floating point value\n");
}

TEST(BatchTest, OutputOptionNamesTheFileOrStandardOutput) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, kUnitTwoStoreyModel);

    const BatchRun toFile = Batch({"-o", folder / "chosen.txt", model});
    EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(ReadBytes(folder / "chosen.txt"), kUnitTwoStoreyResults);

    const BatchRun toStdout = Batch({model, "-o", "-"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, kUnitTwoStoreyResults);
    EXPECT_EQ(toStdout.err, "");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"m.dat", "chosen.txt"}));

    const BatchRun failing = Batch({"-o", folder / "no/such/folder.out", model});
    EXPECT_EQ(failing.exitCode, 1);
    EXPECT_EQ(failing.err, model + ": Cannot create file \"" + (folder / "no/such/folder.out") + "\". " +
                               std::strerror(ENOENT) + "\n");
}

// A stream whose every write fails, like a full disk behind standard output.
class FailingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(BatchTest, AFailingStandardOutputIsAnError) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    FailingBuffer buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    EXPECT_EQ(RunBatch({"-o", "-", model}, out, err, '.'), 1);
    EXPECT_EQ(err.str(), model + ": Cannot write the results to standard output\n");
}

TEST(BatchTest, DoubleDashEndsTheOptions) {
    ScratchFolder folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path());
    WriteBytes("-o.dat", kUnitTwoStoreyModel);
    const BatchRun run = Batch({"--", "-o.dat"});
    fs::current_path(before);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder / "-o.out"), kUnitTwoStoreyResults);
}

TEST(BatchTest, BadCommandLinesWriteNothing) {
    ScratchFolder folder;
    const std::string a = folder / "a.dat";
    const std::string b = folder / "b.dat";
    WriteBytes(a, kUnitTwoStoreyModel);
    WriteBytes(b, kUnitTwoStoreyModel);
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{}, "no model file given"},
        {{"-o", "x.out"}, "no model file given"},
        {{"-x", a}, "unknown option '-x'"},
        {{a, "--output=x"}, "unknown option '--output=x'"},
        {{a, "-o"}, "-o needs a file name"},
        {{"-o", "", a}, "-o needs a file name"},
        {{"-o", "x.out", a, b}, "-o needs exactly one model file"},
        {{"-o", "-", a, b}, "-o needs exactly one model file"},
        {{"-o", "x.out", "-o", "y.out", a}, "-o given more than once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const BatchRun run = Batch(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("modeshape-batch: ") + c.problem +
                               "\nTry 'modeshape-batch --help' for more information.\n");
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.dat", "b.dat"}));
}

TEST(BatchTest, HelpAndVersionCalculateNothing) {
    ScratchFolder folder;
    const std::string model = folder / "a.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const BatchRun help = Batch({model, option});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind("Usage: modeshape-batch [-o FILE] MODEL.dat...\n", 0), 0u);
        for (const char* topic :
             {"-o FILE", "\"-o -\"", "--version", ".out", "standard error", "Exit status"})
            EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
        EXPECT_EQ(help.err, "");
    }
    const BatchRun version = Batch({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "modeshape-batch " MODESHAPE_VERSION "\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"a.dat"});
}

TEST(BatchTest, ResultPathReplacesTheExtension) {
    const struct {
        const char* model;
        const char* result;
    } cases[] = {
        {"m.dat", "m.out"},         {"dir/m.dat", "dir/m.out"}, {"m", "m.out"},
        {"v1.2/m", "v1.2/m.out"},   {"m.txt", "m.out"},         {"m.out", "m.out.out"},
        {"m.tar.dat", "m.tar.out"}, {".dat", ".dat.out"},       {"m.DAT", "m.out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultPathFor(c.model), c.result) << c.model;
}

// The installed program itself, as a user runs it.
TEST(BatchProgramTest, RunsFromTheShell) {
    ScratchFolder folder;
    WriteBytes(folder / "good.dat", kUnitTwoStoreyModel);
    WriteBytes(folder / "bad.dat", "x\r\n");
    const std::string command = "cd '" + folder.Path().string() +
                                "' && LC_ALL=C '" MODESHAPE_BATCH_EXE
                                "' good.dat bad.dat >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadBytes(folder / "good.out"), kUnitTwoStoreyResults);
    EXPECT_FALSE(fs::exists(folder / "bad.out"));
    EXPECT_EQ(ReadBytes(folder / "stdout.txt"), "");
    EXPECT_EQ(ReadBytes(folder / "stderr.txt"), "bad.dat: 'x' is not a valid integer value\n");

    const std::string toStdout =
        "cd '" + folder.Path().string() + "' && '" MODESHAPE_BATCH_EXE "' -o - good.dat >stdout.txt";
    EXPECT_EQ(std::system(toStdout.c_str()), 0);
    EXPECT_EQ(ReadBytes(folder / "stdout.txt"), kUnitTwoStoreyResults);
}

} // namespace
} // namespace modeshape
