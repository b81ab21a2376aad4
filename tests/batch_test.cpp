#include "analysis/Analysis.h"
#include "batch/Batch.h"
#include "batch/Json.h"
#include "batch/OrderedRun.h"
#include "batch/Terminal.h"
#include "batch_support.h"
#include "files/ModelFile.h"
#include "files_support.h"
#include "numeric/Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace modeshape {
namespace {

using test::Batch;
using test::BatchRun;
using test::BatchWith;
using test::kUnitTwoStoreyModel;
using test::kUnitTwoStoreyResults;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
namespace fs = std::filesystem;
using Json = nlohmann::json;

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
    EXPECT_EQ(run.err, bad + ": storey 2, mass: 'abc' is not a valid floating point value\n" + missing +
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
    EXPECT_EQ(dot.err, model + ": storey 1, mass: '1,0' is not a valid floating point value\n");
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
        EXPECT_EQ(help.out.rfind("Usage: modeshape-batch [OPTIONS] MODEL.dat...\n", 0), 0u);
        for (const char* topic : {"-o FILE",
                                  "\"-o -\"",
                                  "--version",
                                  ".out",
                                  "standard error",
                                  "Exit status",
                                  "-j N",
                                  "--jsonl FILE",
                                  "--decimal-separator C",
                                  "--out",
                                  "--json",
                                  "--csv",
                                  "--spectrum SPECTRUM",
                                  "gb50011:",
                                  "asce7:",
                                  "ec8:",
                                  "table:FILE",
                                  "--damping Z",
                                  "--gravity G",
                                  "--scale F",
                                  "--combination srss|cqc",
                                  "control characters",
                                  "durable",
                                  "progress"})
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

// A model file for any masses and stiffnesses.
std::string ModelFile(const std::vector<std::string>& mass, const std::vector<std::string>& stiff) {
    std::string text = std::to_string(mass.size()) + "\r\n";
    for (const auto& column : {mass, stiff})
        for (const auto& value : column)
            text += value + "\r\n";
    return text;
}

TEST(BatchScaleTest, ManyThreadsWriteWhatOneThreadWrites) {
    // Good models of every size between failing ones, so that the messages come from all over the run.
    ScratchFolder one, many;
    std::vector<std::string> names;
    for (int m = 0; m < 60; ++m) {
        const int storeys = 2 + m % 19;
        std::vector<std::string> mass, stiff;
        for (int i = 1; i <= storeys; ++i) {
            mass.push_back(std::to_string(100 + 7 * i + m));
            stiff.push_back(std::to_string(1000 * (storeys + 3 - i) + m) + "e2");
        }
        if (m % 7 == 3)
            stiff[static_cast<std::size_t>(m % storeys)] = std::string("x").append(std::to_string(m));
        const std::string name = std::string("m").append(std::to_string(m)).append(".dat");
        WriteBytes(one / name, ModelFile(mass, stiff));
        WriteBytes(many / name, ModelFile(mass, stiff));
        names.push_back(name);
    }
    const auto runIn = [&](const ScratchFolder& folder, const std::string& jobs) {
        const fs::path before = fs::current_path();
        fs::current_path(folder.Path());
        std::vector<std::string> args = {"-j", jobs};
        args.insert(args.end(), names.begin(), names.end());
        const BatchRun run = BatchWith(args);
        fs::current_path(before);
        return run;
    };
    const BatchRun sequential = runIn(one, "1");
    const BatchRun parallel = runIn(many, "4");
    EXPECT_EQ(sequential.exitCode, 1);
    EXPECT_EQ(parallel.exitCode, 1);
    EXPECT_EQ(parallel.err, sequential.err);
    EXPECT_NE(sequential.err.find("m3.dat: storey 4, stiffness: 'x3' is not a valid floating point value\n"),
              std::string::npos)
        << sequential.err;
    ASSERT_EQ(many.Names(), one.Names());
    for (const auto& name : one.Names())
        EXPECT_EQ(ReadBytes(many / name), ReadBytes(one / name)) << name;
}

TEST(BatchScaleTest, ResultsComeBackInJobOrderWithABoundedWindow) {
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const std::size_t window = 5;
        int next = 0;
        std::atomic<int> inFlight = 0, mostInFlight = 0;
        std::vector<int> emitted;
        RunInOrder<int>(
            threads, window,
            [&]() -> std::optional<int> {
                if (next == 200)
                    return std::nullopt;
                const int now = ++inFlight;
                mostInFlight = std::max(mostInFlight.load(), now);
                return next++;
            },
            [&](int job) {
                // Later jobs finish first more often than not.
                std::this_thread::sleep_for(std::chrono::microseconds((200 - job) % 13));
                return job * job;
            },
            [&](int result) {
                --inFlight;
                emitted.push_back(result);
            });
        ASSERT_EQ(emitted.size(), 200u);
        for (int job = 0; job < 200; ++job)
            EXPECT_EQ(emitted[static_cast<std::size_t>(job)], job * job);
        EXPECT_LE(mostInFlight.load(), static_cast<int>(window));
    }
}

TEST(BatchScaleTest, AnErrorInAJobReachesTheCaller) {
    int next = 0;
    std::vector<int> emitted;
    const auto run = [&] {
        RunInOrder<int>(
            2, 4,
            [&]() -> std::optional<int> { return next < 50 ? std::optional<int>(next++) : std::nullopt; },
            [](int job) {
                if (job == 20)
                    throw std::runtime_error("job 20");
                return job;
            },
            [&](int result) { emitted.push_back(result); });
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(emitted.size(), 20u); // every result before the failing job, none after
}

TEST(BatchMessageTest, ValueErrorsNameTheStoreyAndColumn) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, ModelFile({"1", "2", "3"}, {"4", "5", "x"}));
    const BatchRun run = BatchWith({model});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, model + ": storey 3, stiffness: 'x' is not a valid floating point value\n");
}

TEST(BatchMessageTest, ControlCharactersAreShownEscaped) {
    const struct {
        std::string raw, shown;
    } cases[] = {
        {"plain text, 1.5 kN", "plain text, 1.5 kN"},
        {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"a\tb\rc\nd", "a\\tb\\rc\\nd"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
        {"Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac"}, // UTF-8 stays
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},                          // C1 control CSI
        {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"}, // not UTF-8
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControls(c.raw), c.shown) << c.shown;

    ScratchFolder folder;
    const std::string model = folder / "screen\x1b[2J.dat";
    WriteBytes(model, ModelFile({"1", "\x1b[2Jclear"}, {"1", "1"}));
    const BatchRun run = BatchWith({model});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, (folder / "screen\\x1b[2J.dat") +
                           ": storey 2, mass: '\\x1b[2Jclear' is not a valid floating point value\n");
    const BatchRun usage = BatchWith({"--\x1b[31m"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.err.rfind("modeshape-batch: unknown option '--\\x1b[31m'\n", 0), 0u) << usage.err;
}

TEST(BatchMessageTest, HelpIntoAFailingStreamFails) {
    for (const char* option : {"--help", "--version"}) {
        FailingBuffer buffer;
        std::ostream out(&buffer);
        std::istringstream in;
        std::ostringstream err;
        EXPECT_EQ(RunBatch({option}, in, out, err, BatchEnvironment{}), 1) << option;
        EXPECT_EQ(err.str(), "modeshape-batch: Cannot write to standard output\n");
    }
}

TEST(BatchMessageTest, ProgressShowsOnlyOnATerminalAndOnlyAfterASecond) {
    using namespace std::chrono;
    steady_clock::time_point now{};
    const Progress::Clock clock = [&] { return now; };
    std::ostringstream terminal;
    Progress progress(terminal, true, clock);
    now += milliseconds(500);
    progress.Done(1);
    EXPECT_EQ(terminal.str(), ""); // not before a second has passed
    now += milliseconds(1500);
    progress.Done(1000);
    EXPECT_EQ(terminal.str(), "\r1000 models done, 500 models/s");
    now += milliseconds(50);
    progress.Done(1001);
    EXPECT_EQ(terminal.str(), "\r1000 models done, 500 models/s"); // at most ten redraws a second
    now += milliseconds(950);
    progress.Done(30);
    EXPECT_EQ(terminal.str(), "\r1000 models done, 500 models/s\r30 models done, 10 models/s   ");
    progress.Hide();
    EXPECT_EQ(terminal.str().substr(terminal.str().size() - 32), "\r" + std::string(30, ' ') + "\r");

    std::ostringstream pipe;
    Progress off(pipe, false, clock);
    now += seconds(10);
    off.Done(5);
    off.Hide();
    EXPECT_EQ(pipe.str(), "");
}

TEST(BatchCommandLineTest, NewOptionsAreChecked) {
    ScratchFolder folder;
    const std::string a = folder / "a.dat";
    WriteBytes(a, kUnitTwoStoreyModel);
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{"-j", "0", a}, "-j needs a number of threads from 1 to 1024, not '0'"},
        {{"-j", "two", a}, "-j needs a number of threads from 1 to 1024, not 'two'"},
        {{a, "-j"}, "-j needs a number of threads"},
        {{"-j", "1", "--jobs", "2", a}, "-j given more than once"},
        {{"--jsonl", "m.jsonl", a},
         "--jsonl reads its models from the file it names; no model file may be "
         "given besides"},
        {{"--jsonl", "m.jsonl", "-o", "r.jsonl"},
         "--jsonl writes its results to standard output; -o cannot name a file with it"},
        {{"--jsonl"}, "--jsonl needs a file name or -"},
        {{"--decimal-separator", ";", a}, "--decimal-separator needs '.' or ',', not ';'"},
        {{"--decimal-separator", "", a}, "--decimal-separator needs '.' or ','"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const BatchRun run = BatchWith(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "modeshape-batch: " + c.problem + "\nTry 'modeshape-batch --help' for more information.\n");
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"a.dat"});
}

TEST(BatchCommandLineTest, TheDecimalSeparatorCanBeNamed) {
    ScratchFolder folder;
    const std::string model = folder / "comma.dat";
    WriteBytes(model, "2\r\n1,0\r\n1\r\n1E0\r\n,1e1\r\n");
    // The locale says full stop; the option says comma, for reading and writing.
    const BatchRun run = BatchWith({"--decimal-separator", ",", "-o", "-", model}, "", 2, '.');
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Period\r\n10,1664074 3,8832221 \r\nMode\r\n0,6180340 1,0000000 \r\n1,0000000 -0,6180340 \r\n");
    const BatchRun dot = BatchWith({"--decimal-separator=.", model}, "", 2, ',');
    EXPECT_EQ(dot.exitCode, 1);
    EXPECT_EQ(dot.err, model + ": storey 1, mass: '1,0' is not a valid floating point value\n");
}

TEST(BatchCommandLineTest, TwoModelsNeverWriteOneFileNorAResultOverAModel) {
    ScratchFolder folder;
    for (const char* name : {"a.dat", "a.txt", "b.dat", "b.out", "c.dat"})
        WriteBytes(folder / name, kUnitTwoStoreyModel);
    fs::create_symlink(folder / "c.dat", folder / "link.out");
    const std::string a = folder / "a.dat", aTxt = folder / "a.txt", b = folder / "b.dat",
                      bOut = folder / "b.out", c = folder / "c.dat";
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{b, a, aTxt}, a + " and " + aTxt + " would both write " + (folder / "a.out")},
        {{"-o", a, a}, "-o " + a + " would replace the model " + a},
        {{"-o", folder / "link.out", c}, "-o " + (folder / "link.out") + " would replace the model " + c},
        {{a, b, bOut}, "the results of " + b + " (" + bOut + ") would replace the model " + bOut},
        {{a, b, a}, a + " is given more than once"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.problem);
        const BatchRun run = BatchWith(cs.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "modeshape-batch: " + cs.problem +
                               "\nTry 'modeshape-batch --help' for more information.\n");
    }
    EXPECT_EQ(folder.Names(),
              (std::set<std::string>{"a.dat", "a.txt", "b.dat", "b.out", "c.dat", "link.out"}));
    EXPECT_EQ(ReadBytes(bOut), kUnitTwoStoreyModel);
}

// The batch program itself in a child process, its output and error through pipes (which no file-size
// limit applies to).
struct ChildRun {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

ChildRun RunProgram(const std::vector<std::string>& args, const fs::path& folder, rlim_t fileSizeLimit) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        // The default action of SIGXFSZ is to end the process: the program itself must ignore it.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<char*> argv{const_cast<char*>(MODESHAPE_BATCH_EXE)};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::setenv("LC_ALL", "C", 1);
        ::execv(MODESHAPE_BATCH_EXE, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ChildRun run;
    run.out = ReadAll(out[0]); // small enough not to fill the error pipe meanwhile
    run.err = ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    ::waitpid(pid, &run.status, 0);
    return run;
}

TEST(BatchProgramTest, TheSeparatorComesFromTheEnvironmentAsInTheWindow) {
    ScratchFolder folder;
    WriteBytes(folder / "comma.dat", "2\r\n1,0\r\n1\r\n1E0\r\n,1e1\r\n");
    // German numbers whether or not the C library has the locale installed.
    for (const char* locale : {"de_DE.UTF-8", "de_AT"}) {
        SCOPED_TRACE(locale);
        const std::string command = "cd '" + folder.Path().string() + "' && LC_ALL=" + locale +
                                    " '" MODESHAPE_BATCH_EXE "' -o - comma.dat >stdout.txt 2>stderr.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(folder / "stderr.txt");
        EXPECT_EQ(
            ReadBytes(folder / "stdout.txt"),
            "Period\r\n10,1664074 3,8832221 \r\nMode\r\n0,6180340 1,0000000 \r\n1,0000000 -0,6180340 \r\n");
    }
}

TEST(BatchProgramTest, TheFileSizeLimitFailsOneModelAndTheRunGoesOn) {
    ScratchFolder folder;
    // Twelve storeys give a result file of 1,2 kB, two storeys one of 80 bytes.
    WriteBytes(folder / "big.dat", ReadBytes(MODESHAPE_SOURCE_DIR "/docs/examples/twelve-storey.dat"));
    WriteBytes(folder / "small.dat", kUnitTwoStoreyModel);
    const ChildRun run = RunProgram({"big.dat", "small.dat"}, folder.Path(), 1000);
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    const std::string failed =
        "big.dat: Cannot create file \"" + (folder / "big.out") + "\". " + std::strerror(EFBIG);
    EXPECT_EQ(run.err.substr(0, failed.size()), failed) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadBytes(folder / "small.out"), kUnitTwoStoreyResults);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"big.dat", "small.dat", "small.out"}));
}

TEST(BatchProgramTest, HelpIntoAFullDiskFails) {
    for (const char* option : {"--help", "--version"}) {
        const std::string command =
            "'" MODESHAPE_BATCH_EXE "' " + std::string(option) + " >/dev/full 2>/dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << option;
    }
}

TEST(BatchJsonTest, NumbersAreWrittenInTheShortestFormThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {1e-300, "1e-300"},
        {1427000.0, "1427000.0"},
        {1e22, "1e+22"},
        {-0.5, "-0.5"},
        // nlohmann's own dump writes 7.3854210164678316: one digit more than needed.
        {7.385421016467832, "7.385421016467832"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DumpJson(nlohmann::ordered_json(c.value)), c.text);
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(Json::parse(c.text).get<double>()),
                      std::bit_cast<std::uint64_t>(c.value));
        }
    }
    const nlohmann::ordered_json object = {
        {"name", "a\"b\x01"}, {"list", {1, 2.5}}, {"empty", Json::array()}};
    EXPECT_EQ(DumpJson(object), R"({"name": "a\"b\u0001", "list": [1, 2.5], "empty": []})");
    EXPECT_EQ(DumpJson(nlohmann::ordered_json{2.0, 2}), "[2.0, 2]"); // a double stays one
    EXPECT_EQ(DumpJson(object, 1),
              "{\n  \"name\": \"a\\\"b\\u0001\",\n  \"list\": [1, 2.5],\n  \"empty\": []\n}");
}

TEST(BatchJsonTest, AJsonLineIsReadAsItsCellTexts) {
    std::optional<std::string> name;
    const JsonModel model = ReadJsonModel(
        R"({"mass": [1.427E+06, "0,5", -0, 0, 1e-300, 123456789012345678901234567890], "extra": {"a": [1, [2]]},)"
        R"( "name": "m\u00e9", "stiffness": [1, 2, 3, 4, 5, 6]})",
        ',', name);
    EXPECT_EQ(model.name, "m\xc3\xa9");
    EXPECT_EQ(model.texts.mass, (std::vector<std::string>{"1,427E+06", "0,5", "-0", "0", "1e-300",
                                                          "123456789012345678901234567890"}));
    EXPECT_EQ(model.texts.stiff, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

    const struct {
        const char* line;
        const char* problem;
        std::optional<std::string> name;
    } cases[] = {
        {R"([1, 2])", "the line is an array, not an object", {}},
        {R"(7)", "the line is a number, not an object", {}},
        {R"({"name": "a", "mass": [1, 2], "stiffness": [1, 2]} x)",
         "not a valid JSON line: column 52: syntax error", "a"},
        {R"({"name": 5})", "\"name\" is a number, not a text", {}},
        {R"({"name": "a", "mass": 5})", "\"mass\" is a number, not an array", "a"},
        {R"({"name": "a", "mass": [1, null]})", "mass 2 is null, neither a number nor a text", "a"},
        {R"({"name": "a", "stiffness": [1, 2, [3]]})", "stiffness 3 is an array", "a"},
        {R"({"name": "a", "stiffness": [true]})", "stiffness 1 is true or false, neither a number nor a text",
         "a"},
        {R"({"name": "a", "mass": [1, 2], "mass": [1, 2]})", "\"mass\" is given twice", "a"},
        {R"({"mass": [1, 2], "stiffness": [1, 2]})", "the line has no \"name\"", {}},
        {R"({"name": "a", "mass": [1, 2]})", "the line has no \"stiffness\"", "a"},
        {R"({"name": "a", "mass": [1, 2, 3], "stiffness": [1, 2]})",
         "the line has 3 masses but 2 stiffnesses", "a"},
        {R"({"name": "a", "mass": [1], "stiffness": [1]})",
         "the line has 1 storeys; a model has 2 to 20 storeys", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<std::string> got;
        try {
            ReadJsonModel(c.line, '.', got);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // The library's own explanation of a syntax error follows what is checked here.
            const std::string what = e.what();
            EXPECT_EQ(what.substr(0, std::min(what.size(), std::strlen(c.problem))), c.problem);
        }
        EXPECT_EQ(got, c.name);
    }
}

// Every double of a result, as stored: the serialised text must give back exactly these bits.
void ExpectSameDoubles(const Json& a, const Json& b, const std::string& where = "") {
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (const auto& [key, value] : a.items())
            ExpectSameDoubles(value, b.at(key), where + "/" + key);
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t i = 0; i < a.size(); ++i)
            ExpectSameDoubles(a[i], b[i], where + "/" + std::to_string(i));
    } else if (a.is_number_float()) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.get<double>()),
                  std::bit_cast<std::uint64_t>(b.get<double>()))
            << where;
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

TEST(BatchJsonTest, AJsonLineGivesBitForBitTheResultOfItsModelFile) {
    ScratchFolder folder;
    const struct {
        std::vector<std::string> mass, stiff;
    } models[] = {
        {{"473.900", "700.303", "0.1", "508.505"}, {"1.427E+06", "8.168E+05", "7.951e5", "0.1E+07"}},
        {{"1e-300", "3e-300"}, {"1e-300", "2.5e-300"}},
        {{"0.1", "0.3", "0.7"}, {"0.2", "0.1", "0.30000000000000004"}},
    };
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        std::string jsonNumbers, jsonTexts;
        std::vector<std::string> files;
        int index = 0;
        for (const auto& m : models) {
            const auto withSeparator = [&](std::vector<std::string> texts) {
                for (auto& text : texts)
                    std::replace(text.begin(), text.end(), '.', separator);
                return texts;
            };
            const std::string name = "m" + std::to_string(index++);
            WriteBytes(folder / (name + ".dat"), ModelFile(withSeparator(m.mass), withSeparator(m.stiff)));
            files.push_back(folder / (name + ".dat"));
            const auto list = [](const std::vector<std::string>& texts, bool quoted) {
                std::string text;
                for (const auto& t : texts)
                    text += (text.empty() ? "" : ", ") + (quoted ? Json(t).dump() : t);
                return "[" + text + "]";
            };
            jsonNumbers += R"({"name": ")" + name + R"(", "mass": )" + list(m.mass, false) +
                           R"(, "stiffness": )" + list(m.stiff, false) + "}\n";
            jsonTexts += R"({"name": ")" + name + R"(", "mass": )" + list(withSeparator(m.mass), true) +
                         R"(, "stiffness": )" + list(withSeparator(m.stiff), true) + "}\n";
        }
        const std::string sep(1, separator);
        std::vector<std::string> args{"--json", "--decimal-separator", sep};
        args.insert(args.end(), files.begin(), files.end());
        const BatchRun fromFiles = BatchWith(args);
        ASSERT_EQ(fromFiles.exitCode, 0) << fromFiles.err;
        for (const std::string& input : {jsonNumbers, jsonTexts}) {
            const BatchRun fromLines = BatchWith({"--jsonl", "-", "--decimal-separator", sep}, input);
            ASSERT_EQ(fromLines.exitCode, 0) << fromLines.err;
            std::istringstream lines(fromLines.out);
            std::string line;
            for (std::size_t m = 0; m < files.size(); ++m) {
                ASSERT_TRUE(std::getline(lines, line));
                Json result = Json::parse(line);
                const std::string name = std::string("m").append(std::to_string(m));
                EXPECT_EQ(result.at("name"), name);
                result.erase("name");
                ExpectSameDoubles(result, Json::parse(ReadBytes(OutputPathFor(files[m], ".json"))), name);
            }
            EXPECT_FALSE(std::getline(lines, line));
        }
    }
}

TEST(BatchJsonTest, TheResultHoldsTheCalculationsDoublesExactly) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, ReadBytes(MODESHAPE_SOURCE_DIR "/docs/examples/twelve-storey.dat"));
    const BatchRun run = BatchWith({"--json", "-o", "-", model});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json result = Json::parse(run.out);

    LineList lines;
    const ModelTexts texts = LoadModel(model, lines);
    AnalysisState s;
    s.StoreyCount = texts.Storeys();
    int rotations = 0;
    CalcHooks hooks;
    hooks.rotationsCounted = [&](int r) { rotations = r; };
    Calculate(s, CellsOf(texts), '.', hooks);
    EXPECT_EQ(result.at("storeys"), 12);
    EXPECT_EQ(result.at("rotations"), rotations);
    ASSERT_EQ(result.at("modes").size(), 12u);
    for (int p = 1; p <= 12; ++p) {
        const Json& mode = result.at("modes")[static_cast<std::size_t>(p - 1)];
        EXPECT_EQ(mode.at("mode"), p);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(mode.at("period").get<double>()),
                  std::bit_cast<std::uint64_t>(s.Period[p]));
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(
                std::bit_cast<std::uint64_t>(mode.at("shape")[static_cast<std::size_t>(i - 1)].get<double>()),
                std::bit_cast<std::uint64_t>(s.NormShape[s.ModeOrder[p]][i]));
    }
}

TEST(BatchJsonTest, JsonLinesGoOnPastBadLinesInInputOrder) {
    const std::string input = R"({"name": "first", "mass": [1, 1], "stiffness": [1, 1]})"
                              "\n"
                              R"({"name": "bad cell", "mass": [1, 1], "stiffness": [1, "x"]})"
                              "\n"
                              "\n"
                              R"({"name": "no stiffness", "mass": [1, 1]})"
                              "\r\n"
                              "{not json\n" +
                              std::string(2 << 20, ' ') + "\n" +
                              R"({"name": "last", "mass": [2, 2], "stiffness": [2, 2]})";
    for (const std::string jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const BatchRun run = BatchWith({"-j", jobs, "--jsonl", "-"}, input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "bad cell (line 2): storey 2, stiffness: 'x' is not a valid floating point value\n"
                           "no stiffness (line 4): the line has no \"stiffness\"\n"
                           "line 5: not a valid JSON line: column 3: syntax error while parsing object key - "
                           "invalid literal; last read: '{no'; expected string literal\n"
                           "line 6: the line is longer than 1048576 bytes\n");
        std::vector<Json> lines;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);)
            lines.push_back(Json::parse(line));
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0].at("name"), "first");
        EXPECT_EQ(lines[0].at("storeys"), 2);
        EXPECT_EQ(lines[1], Json::parse(R"({"name": "bad cell", "line": 2,
                                "error": "storey 2, stiffness: 'x' is not a valid floating point value"})"));
        EXPECT_EQ(
            lines[2],
            Json::parse(R"({"name": "no stiffness", "line": 4, "error": "the line has no \"stiffness\""})"));
        EXPECT_EQ(lines[3].at("name"), nullptr);
        EXPECT_EQ(lines[3].at("line"), 5);
        EXPECT_EQ(lines[4].at("line"), 6);
        EXPECT_EQ(lines[5].at("name"), "last");
        // Twice the unit mass and stiffness: the same periods and shapes, twice the effective masses.
        for (std::size_t mode = 0; mode < 2; ++mode) {
            const Json &twice = lines[5].at("modes")[mode], &unit = lines[0].at("modes")[mode];
            EXPECT_EQ(twice.at("period"), unit.at("period"));
            EXPECT_EQ(twice.at("shape"), unit.at("shape"));
            EXPECT_EQ(twice.at("effective_mass").get<double>(), 2 * unit.at("effective_mass").get<double>());
        }
    }
}

TEST(BatchJsonTest, AMissingJsonLinesFileOrAFolderIsAnError) {
    ScratchFolder folder;
    const std::string missing = folder / "none.jsonl";
    const BatchRun run = BatchWith({"--jsonl", missing});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, missing + ": Cannot open file \"" + missing + "\". " + std::strerror(ENOENT) + "\n");
    EXPECT_EQ(run.out, "");
    const BatchRun folderRun = BatchWith({"--jsonl", folder.Path().string()});
    EXPECT_EQ(folderRun.exitCode, 1);
    EXPECT_EQ(folderRun.err, folder.Path().string() + ": Cannot open file \"" + folder.Path().string() +
                                 "\". " + std::strerror(EISDIR) + "\n");
}

std::string Example(const std::string& name) {
    return ReadBytes(MODESHAPE_SOURCE_DIR "/docs/examples/" + name);
}

std::string Fixed(double value, int decimals) { return FormatFixed(value, decimals, '.'); }

TEST(BatchModalTest, TheExampleGivesItsModalPropertiesAsJsonAndCsv) {
    ScratchFolder folder;
    const std::string model = folder / "example.dat";
    WriteBytes(model, Example("twelve-storey.dat"));
    const BatchRun run = BatchWith({"--json", "--csv", model});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"example.dat", "example.json", "example.csv"}));

    const Json json = Json::parse(ReadBytes(folder / "example.json"));
    EXPECT_EQ(json.at("storeys"), 12);
    EXPECT_EQ(json.at("rotations"), 366);
    EXPECT_EQ(Fixed(json.at("total_mass").get<double>(), 6), "7940.295000");
    EXPECT_EQ(json.at("modes_for_90_percent"), 2);
    const Json& first = json.at("modes")[0];
    EXPECT_EQ(Fixed(first.at("participation_factor").get<double>(), 7), "1.2779056");
    EXPECT_EQ(Fixed(first.at("mass_ratio").get<double>(), 4), "0.8263");
    EXPECT_EQ(Fixed(first.at("period").get<double>(), 3), "1.408");
    // The effective masses of all modes add up to the total mass.
    double sum = 0.0;
    for (const Json& mode : json.at("modes"))
        sum += mode.at("effective_mass").get<double>();
    EXPECT_NEAR(sum, 7940.295, 1e-8);
    EXPECT_EQ(Fixed(json.at("modes")[11].at("cumulative_mass_ratio").get<double>(), 9), "1.000000000");

    // The CSV holds the same numbers, row by row.
    std::istringstream csv(ReadBytes(folder / "example.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line, "mode,period (s),frequency (Hz),circular_frequency (rad/s),participation_factor,"
                    "effective_mass (t),mass_ratio,cumulative_mass_ratio\r");
    const char* columns[] = {"period",         "frequency",  "circular_frequency",   "participation_factor",
                             "effective_mass", "mass_ratio", "cumulative_mass_ratio"};
    for (const Json& mode : json.at("modes")) {
        ASSERT_TRUE(std::getline(csv, line));
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        std::string expected = std::to_string(mode.at("mode").get<int>());
        for (const char* column : columns)
            expected.append(",").append(DumpJson(mode.at(column)));
        EXPECT_EQ(line, expected);
    }
    EXPECT_FALSE(std::getline(csv, line));
}

TEST(BatchModalTest, TheExampleGivesTheDesignBaseShears) {
    ScratchFolder folder;
    const std::string model = folder / "example.dat";
    WriteBytes(model, Example("twelve-storey.dat"));
    const std::string choice = "gb50011:alpha_max=0.08,tg=0.35";
    const struct {
        std::vector<std::string> extra;
        const char* combination;
        const char* baseShear;
    } cases[] = {
        {{}, "cqc", "1563.84"},
        {{"--combination", "cqc", "--damping", "0.05", "--gravity", "9.81"}, "cqc", "1563.84"},
        {{"--combination", "SRSS"}, "srss", "1554.54"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseShear);
        std::vector<std::string> args{"--json", "--csv", "--spectrum", choice, model};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const BatchRun run = BatchWith(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json json = Json::parse(ReadBytes(folder / "example.json"));
        const Json& rs = json.at("response_spectrum");
        EXPECT_EQ(rs.at("combination"), c.combination);
        EXPECT_EQ(rs.at("damping"), 0.05);
        EXPECT_EQ(rs.at("gravity"), 9.81);
        EXPECT_EQ(rs.at("scale"), 1.0);
        EXPECT_NE(rs.at("spectrum").get<std::string>().find("gb50011:"), std::string::npos);
        EXPECT_EQ(Fixed(rs.at("base_shear").get<double>(), 2), c.baseShear);
        ASSERT_EQ(rs.at("modal_base_shear").size(), 12u);
        ASSERT_EQ(rs.at("storeys").size(), 12u);
        // The base shear is the combined shear of storey 1; the top storey's shear is its force.
        EXPECT_EQ(rs.at("storeys")[0].at("shear"), rs.at("base_shear"));
        EXPECT_EQ(rs.at("storeys")[11].at("shear"), rs.at("storeys")[11].at("force"));
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(rs.at("storeys")[static_cast<std::size_t>(i)].at("storey"), i + 1);

        const std::string storeys = ReadBytes(folder / "example.storeys.csv");
        EXPECT_EQ(storeys.rfind("storey,force (kN),shear (kN),displacement (m),drift (m)\r\n1,", 0), 0u)
            << storeys;
        EXPECT_NE(storeys.find("\r\n1," + DumpJson(rs.at("storeys")[0].at("force")) + "," +
                               DumpJson(rs.at("base_shear")) + ","),
                  std::string::npos);
        EXPECT_EQ(std::count(storeys.begin(), storeys.end(), '\n'), 13);
    }
    // Twice the scale doubles every modal force, so the base shear too.
    const BatchRun doubled = BatchWith({"--json", "-o", "-", "--spectrum", choice, "--scale", "2", model});
    ASSERT_EQ(doubled.exitCode, 0) << doubled.err;
    EXPECT_EQ(Fixed(Json::parse(doubled.out).at("response_spectrum").at("base_shear").get<double>(), 2),
              "3127.67");
}

TEST(BatchModalTest, BadSpectrumOptionsAreCommandLineErrors) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    const struct {
        std::vector<std::string> args;
        std::string problem; // the start of the message; the rest is the analysis core's own
    } cases[] = {
        {{"--json", "--spectrum", "gb50011:alpha_max=x,tg=0.35", model}, ""},
        {{"--json", "--spectrum", "quake:a=1", model}, ""},
        {{"--json", "--spectrum", "gb50011:alpha_max=0.08", model}, ""},
        {{"--json", "--spectrum", "table:" + (folder / "missing.txt"), model}, ""},
        {{"--json", "--spectrum", "asce7:sds=1,sd1=0.6,tl=8", "--combination", "abs", model}, ""},
        {{"--json", "--spectrum", "asce7:sds=1,sd1=0.6,tl=8", "--gravity", "g", model},
         "--gravity needs a number written with '.', not 'g'"},
        {{"--json", "--spectrum", "gb50011:alpha_max=0.08,tg=0.35,damping=0.03", "--damping", "0.05", model},
         "--damping 0.05 is not the damping that --spectrum names; give it once"},
        {{"--json", "--damping", "0.05", model}, "--damping needs --spectrum"},
        {{"--spectrum", "asce7:sds=1,sd1=0.6,tl=8", model},
         "--spectrum needs --json, --csv or --jsonl: the .out file has no place for the response"},
        {{"--json", "--csv", "-o", "-", model}, "-o needs exactly one output format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const BatchRun run = BatchWith(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.rfind("modeshape-batch: " + c.problem, 0), 0u) << run.err;
        EXPECT_GT(run.err.size(), std::string("modeshape-batch: \nTry").size() + 40) << run.err;
        EXPECT_NE(run.err.find("\nTry 'modeshape-batch --help' for more information.\n"), std::string::npos);
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"m.dat"});
}

TEST(BatchModalTest, AFailedCalculationWritesNoJsonOrCsvAndTheSameError) {
    ScratchFolder folder;
    const std::string model = folder / "bad.dat";
    WriteBytes(model, ModelFile({"1", "0"}, {"1", "1"}));
    const BatchRun out = BatchWith({model});
    ASSERT_EQ(out.exitCode, 1);
    const BatchRun formats = BatchWith({"--json", "--csv", "--spectrum", "asce7:sds=1,sd1=0.6,tl=8", model});
    EXPECT_EQ(formats.exitCode, 1);
    EXPECT_EQ(formats.err, out.err);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"bad.dat"});
}

TEST(BatchModalTest, FormatsAddUpAndTheSpectrumReachesJsonLines) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    const BatchRun both = BatchWith({"--out", "--json", model});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(ReadBytes(folder / "m.out"), kUnitTwoStoreyResults);
    EXPECT_EQ(Json::parse(ReadBytes(folder / "m.json")).at("storeys"), 2);

    const BatchRun lines = BatchWith({"--jsonl", "-", "--spectrum", "asce7:sds=1,sd1=0.6,tl=8"},
                                     R"({"name": "unit", "mass": [1, 1], "stiffness": [1, 1]})");
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    const nlohmann::ordered_json line = nlohmann::ordered_json::parse(lines.out);
    EXPECT_EQ(line.begin().key(), "name");
    // Both periods (10.2 s and 3.9 s) lie on the 1/T branch of ASCE 7 up to TL = 8 s or beyond it.
    const double t2 = line.at("modes")[1].at("period").get<double>();
    const double sa2 = line.at("response_spectrum").at("modal_base_shear")[1].get<double>() /
                       line.at("modes")[1].at("effective_mass").get<double>();
    EXPECT_NEAR(sa2, 0.6 / t2 * 9.81, 1e-12);

    const BatchRun csvOut = BatchWith({"--csv", "--spectrum", "asce7:sds=1,sd1=0.6,tl=8", "-o", "-", model});
    ASSERT_EQ(csvOut.exitCode, 0) << csvOut.err;
    EXPECT_NE(csvOut.out.find("\r\n\r\nstorey,force (kN),shear (kN),displacement (m),drift (m)\r\n"),
              std::string::npos);
}

TEST(BatchModalTest, CsvHeadersNameTheUnitsOfEachModel) {
    ScratchFolder folder;
    const std::string kipFoot = folder / "kip.json";
    WriteBytes(kipFoot, R"({"format": "modeshape-building", "version": 1, "units": "kip-ft", )"
                        R"("mass": [1.0, 1.0], "stiffness": [1000.0, 1000.0]})");
    const std::string metric = folder / "metric.dat";
    WriteBytes(metric, "2\r\n1\r\n1\r\n1000\r\n1000\r\n");
    const BatchRun run = BatchWith({"--csv", "--spectrum", "asce7:sds=1,sd1=0.6,tl=8", kipFoot, metric});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto header = [&](const char* name) {
        const std::string csv = ReadBytes(folder / name);
        return csv.substr(0, csv.find("\r\n"));
    };
    EXPECT_EQ(header("kip.csv"),
              "mode,period (s),frequency (Hz),circular_frequency (rad/s),participation_factor,"
              "effective_mass (kip*s^2/ft),mass_ratio,cumulative_mass_ratio");
    EXPECT_EQ(header("kip.storeys.csv"), "storey,force (kip),shear (kip),displacement (ft),drift (ft)");
    EXPECT_EQ(header("metric.storeys.csv"), "storey,force (kN),shear (kN),displacement (m),drift (m)");
}

// The examples of the user guide: what the program writes for the example inputs, shown in the pages of
// docs/ that describe the formats and the batch tool.
TEST(BatchDocsTest, TheGuidesExamplesAreWhatTheProgramWrites) {
    const std::string guide = ReadBytes(MODESHAPE_SOURCE_DIR "/docs/file-formats.md") +
                              ReadBytes(MODESHAPE_SOURCE_DIR "/docs/batch.md");
    ScratchFolder folder;
    WriteBytes(folder / "two-storey.dat", Example("two-storey.dat"));
    const BatchRun json = BatchWith({"--json", "--csv", folder / "two-storey.dat"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const BatchRun lines = BatchWith({"--jsonl", MODESHAPE_SOURCE_DIR "/docs/examples/study.jsonl"});
    EXPECT_EQ(lines.exitCode, 1); // the example has a failing line
    const BatchRun periods =
        BatchWith({"--jsonl", MODESHAPE_SOURCE_DIR "/docs/examples/study.jsonl", "--fields", "periods"});
    EXPECT_EQ(periods.exitCode, 1);
    const BatchRun history =
        BatchWith({"--csv", "--history", MODESHAPE_SOURCE_DIR "/docs/examples/artificial.at2",
                   folder / "two-storey.dat"});
    ASSERT_EQ(history.exitCode, 0) << history.err;
    const struct {
        std::string name, written;
    } examples[] = {
        {"two-storey.json", ReadBytes(folder / "two-storey.json")},
        {"two-storey.csv", ReadBytes(folder / "two-storey.csv")},
        {"study.results.jsonl", lines.out},
        {"study.periods.jsonl", periods.out},
        {"two-storey.history.csv", ReadBytes(folder / "two-storey.history.csv")},
    };
    for (const auto& e : examples) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.written, Example(e.name));
        std::string shown = e.written;
        shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
        EXPECT_NE(guide.find("```text\n" + shown + "```\n"), std::string::npos)
            << "docs/file-formats.md and docs/batch.md do not show\n"
            << shown;
    }
    EXPECT_NE(guide.find("```text\n" + Example("study.jsonl") + "```\n"), std::string::npos);
}

} // namespace
} // namespace modeshape

namespace modeshape {
namespace {

TEST(BatchPlotTest, EveryModelGetsASheetOfItsModesInTheFolder) {
    ScratchFolder folder;
    WriteBytes(folder / "unit.dat", test::kUnitTwoStoreyModel);
    WriteBytes(folder / "bad.dat", "2\r\n1\r\n-1\r\n1\r\n1\r\n");
    const std::string sheets = (folder.Path() / "sheets" / "new").string();
    const BatchRun run = Batch({"--plot", sheets, folder / "unit.dat", folder / "bad.dat"});
    EXPECT_EQ(run.exitCode, 1);
    // The default results are still written; a model that fails gets no sheet.
    EXPECT_TRUE(fs::exists(folder / "unit.out"));
    EXPECT_EQ(test::NamesIn(sheets), std::set<std::string>{"unit.modes.svg"});
    const std::string svg = ReadBytes(fs::path(sheets) / "unit.modes.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    // Two unit storeys: T = 2 pi / sqrt((3 -+ sqrt 5) / 2), 10.166 and 3.883.
    EXPECT_NE(svg.find("Mode shapes of the 2-storey building"), std::string::npos);
    EXPECT_NE(svg.find("10.166"), std::string::npos);
    EXPECT_NE(svg.find("3.883"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(BatchPlotTest, TheExampleGivesTheGuidesSheet) {
    ScratchFolder folder;
    const std::string model = folder / "twelve-storey.dat";
    fs::copy_file(fs::path(MODESHAPE_SOURCE_DIR) / "docs/examples/twelve-storey.dat", model);
    const std::string sheets = folder / "sheets";
    ASSERT_EQ(Batch({"--plot", sheets, model}).exitCode, 0);
    EXPECT_EQ(ReadBytes(fs::path(sheets) / "twelve-storey.modes.svg"),
              ReadBytes(fs::path(MODESHAPE_SOURCE_DIR) / "docs/mode-sheet.svg"));
}

TEST(BatchPlotTest, SheetsOfTwoModelsOfOneNameClashAndAFileIsNoFolder) {
    ScratchFolder folder;
    fs::create_directories(folder.Path() / "x");
    const std::string inX = (folder.Path() / "x" / "unit.dat").string();
    WriteBytes(folder / "unit.dat", test::kUnitTwoStoreyModel);
    WriteBytes(inX, test::kUnitTwoStoreyModel);
    const std::string sheets = folder / "sheets";
    BatchRun run = Batch({"--plot", sheets, folder / "unit.dat", inX});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("would both write " + (fs::path(sheets) / "unit.modes.svg").string()),
              std::string::npos)
        << run.err;
    run = Batch({"--plot", folder / "unit.dat", inX});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--plot: cannot make the folder"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder.Path() / "x" / "unit.out"));
}

} // namespace
} // namespace modeshape
