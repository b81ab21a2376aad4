// The batch tool where its inputs or its surroundings go wrong: bytes that are not UTF-8, NUL bytes, read
// errors, inputs that are also outputs, out-of-range options, the messages of such faults, a model that
// fails on one of its files, and a run ended by a signal. None may crash the run or overwrite an input.
#include "batch/Batch.h"
#include "batch_support.h"
#include "files_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ios>
#include <istream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace modeshape {
namespace {

using test::BatchRun;
using test::BatchWith;
using test::JsonLinesOf;
using test::kUnitTwoStoreyModel;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
using Json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::string_literals;

// A complete, valid JSON line with two storeys and the name "good". It has no line end, so each
// caller adds "\n" where one is needed.
const std::string kGoodLine = R"({"name": "good", "mass": [1, 1], "stiffness": [1, 1]})";

// Each bad line sits between two good ones. The run must still write three results in input order:
// the middle one is an error object and the other two are normal results. Exit code 1 marks the
// failure.
TEST(BatchInputTest, AJsonLineThatIsNotUtf8GetsAnErrorLineAndTheRunGoesOn) {
    const struct {
        const char* where;
        std::string line;
        // The position of the first byte of the bad sequence, counted from 1 within the line. For
        // example, in {"name": "caf\xe9"..., the characters {"name": "caf fill bytes 1 to 13, so
        // the stray byte is 14.
        int byte;
    } cases[] = {
        {"the name", "{\"name\": \"caf\xe9\", \"mass\": [1, 1], \"stiffness\": [1, 1]}", 14},
        {"a value", "{\"name\": \"v\", \"mass\": [1, \"\xff\"], \"stiffness\": [1, 1]}", 28},
        {"a key", "{\"name\": \"k\", \"m\xe9\": 1, \"mass\": [1, 1], \"stiffness\": [1, 1]}", 17},
        {"an ignored member",
         "{\"name\": \"i\", \"note\": \"\x80\", \"mass\": [1, 1], \"stiffness\": [1, 1]}", 24},
        {"an overlong slash", "{\"name\": \"\xc0\xaf\", \"mass\": [1, 1], \"stiffness\": [1, 1]}", 11},
        {"a surrogate", "{\"name\": \"\xed\xa0\x80\", \"mass\": [1, 1], \"stiffness\": [1, 1]}", 11},
        {"a cut sequence at the end", "{\"name\": \"c\", \"mass\": [1, 1], \"stiffness\": [1, 1]} \xe2\x82",
         52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // One worker and three workers must give the same stderr line and the same ordering. This
        // shows that the result order does not depend on parallelism.
        for (const std::string jobs : {"1", "3"}) {
            const BatchRun run =
                BatchWith({"-j", jobs, "--jsonl", "-"}, kGoodLine + "\n" + c.line + "\n" + kGoodLine);
            EXPECT_EQ(run.exitCode, 1);
            const std::string error = "the line is not valid UTF-8 (byte " + std::to_string(c.byte) + ")";
            EXPECT_EQ(run.err, "line 2: " + error + "\n");
            const std::vector<Json> lines = JsonLinesOf<Json>(run.out);
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[0].at("name"), "good");
            // The error object has a null name, because the name could not be read. Its "line"
            // field gives the 1-based input line. Only these three keys may appear.
            EXPECT_EQ(lines[1], Json({{"name", nullptr}, {"line", 2}, {"error", error}}));
            EXPECT_EQ(lines[2].at("name"), "good");
        }
    }
    // Valid UTF-8 outside ASCII is a name like any other.
    const BatchRun run = BatchWith(
        {"--jsonl", "-"}, "{\"name\": \"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\xa2\", \"mass\": [1, 1], "
                          "\"stiffness\": [1, 1]}\n");
    // Valid multi-byte UTF-8 passes through unchanged and does not affect the exit code.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(JsonLinesOf<Json>(run.out).at(0).at("name"), "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\xa2");
}

TEST(BatchInputTest, OneBadLineAmongThousandsCostsOnlyItsOwnResult) {
    std::string input;
    // The 301st line, at index 300, holds the stray byte that the first test uses. The others are
    // copies of kGoodLine, each ending in "\n".
    for (int i = 0; i < 600; ++i)
        input += (i == 300 ? "{\"name\": \"caf\xe9\", \"mass\": [1, 1], \"stiffness\": [1, 1]}" : kGoodLine) +
                 "\n";
    // Four workers split the 600 lines. The output must still have one result per input line, in
    // input order.
    const BatchRun run = BatchWith({"-j", "4", "--jsonl", "-"}, input);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<Json> lines = JsonLinesOf<Json>(run.out);
    ASSERT_EQ(lines.size(), 600u);
    // Only index 300 may carry an "error" key. Any other failed or missing result would show up
    // either here or in the size check.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].contains("error"), i == 300) << i;
}

TEST(BatchInputTest, ATableNameThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    // The file name itself holds a byte that is not UTF-8, so the path has to be made fit for JSON
    // before the report is written.
    const std::string table = folder / "t\xe9.txt";
    WriteBytes(table, "0.1 0.2\n1 0.3\n");
    const BatchRun run = BatchWith({"--json", "-o", "-", "--spectrum", "table:" + table, model});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The stray byte is replaced and the rest of the path, including the "table:" prefix, stays as
    // it was given. The run still succeeds.
    EXPECT_EQ(Json::parse(run.out).at("response_spectrum").at("spectrum"),
              "table:" + (folder / "t\xef\xbf\xbd.txt"));
}

// Gives `text`, then fails as a file buffer does when read() fails: it throws, errno saying why.
class FailingBuffer : public std::streambuf {
public:
    // The get area points into text_. The buffer therefore serves exactly these bytes and then
    // calls underflow, and the object must stay where it was built.
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    // Called only when the get area is used up. It sets errno before throwing, so a caller that
    // turns the exception into a message can report EIO.
    int_type underflow() override {
        errno = EIO;
        throw std::ios_base::failure("basic_filebuf::underflow error reading the file");
    }

private:
    // Owns the bytes that the get pointers refer to. It must live as long as the buffer is read.
    std::string text_;
};

TEST(BatchInputTest, AReadErrorOnTheJsonLinesInputIsReportedAndEndsTheRun) {
    for (const int cores : {1, 3}) {
        FailingBuffer buffer(kGoodLine + "\n" + kGoodLine.substr(0, 10));
        std::istream in(&buffer);
        std::ostringstream out, err;
        BatchEnvironment environment;
        environment.cores = cores;
        // A read failure ends the run with kBatchModelFailed rather than letting the exception
        // escape RunBatch.
        EXPECT_EQ(RunBatch({"--jsonl", "-"}, in, out, err, environment), kBatchModelFailed);
        EXPECT_EQ(err.str(), "-: Cannot read line 2. " + test::Message(EIO) + "\n");
        ASSERT_EQ(JsonLinesOf<Json>(out.str()).size(), 1u);
    }
}

TEST(BatchInputTest, TheProgramReportsUnreadableInputsWithStatusOne) {
    ScratchFolder folder;
    // A closed standard input, a folder as standard input, a file whose reads fail.
    for (const std::string& redirect : {"<&-"s, "< '" + folder.Path().string() + "'"}) {
        SCOPED_TRACE(redirect);
        // MODESHAPE_BATCH_EXE is joined to the quotes at compile time, so it must be a string
        // literal. std::system runs the line through the shell, which makes "<&-" and "<" work.
        // Messages are dropped; only the exit status is checked.
        const std::string command = "'" MODESHAPE_BATCH_EXE "' --jsonl - " + redirect + " 2>/dev/null";
        const int status = std::system(command.c_str());
        // The program must exit normally with status 1, not die from a signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
    // Reading this file is the case of a file whose reads fail.
    const std::string command = "'" MODESHAPE_BATCH_EXE "' --jsonl /proc/self/mem 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(BatchInputTest, NoResultReplacesTheSpectrumTable) {
    ScratchFolder folder;
    const std::string model = folder / "a.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    const std::string tableText = "0.1 0.2\n1 0.3\n";
    // Each case names the arguments, the table file that an output would replace, and the expected
    // complaint.
    const struct {
        std::vector<std::string> args;
        std::string table, problem;
    } cases[] = {
        {{"--csv", "--spectrum", "table:" + (folder / "a.csv"), model},
         folder / "a.csv",
         "the results of " + model + " (" + (folder / "a.csv") + ") would replace the spectrum table " +
             (folder / "a.csv")},
        {{"--json", "-o", folder / "t.json", "--spectrum", "table:" + (folder / "t.json"), model},
         folder / "t.json",
         "-o " + (folder / "t.json") + " would replace the spectrum table " + (folder / "t.json")},
        {{"--csv", "--spectrum", "table:" + (folder / "a.storeys.csv"), model},
         folder / "a.storeys.csv",
         "the results of " + model + " (" + (folder / "a.storeys.csv") +
             ") would replace the spectrum table " + (folder / "a.storeys.csv")},
    };
    // With --csv, a.dat's results would go to a.csv, and with more storeys also to a.storeys.csv.
    // The -o case names the table directly. In every case the output path equals the table path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        WriteBytes(c.table, tableText);
        const BatchRun run = BatchWith(c.args);
        // The clash is found before any model runs. It exits with 2 and the usage hint, like other
        // command-line errors.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err,
                  "modeshape-batch: " + c.problem + "\nTry 'modeshape-batch --help' for more information.\n");
        EXPECT_EQ(ReadBytes(c.table), tableText);
        // Apart from the model, only the untouched table may exist, so no partial output or
        // temporary file is left behind.
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.dat", fs::path(c.table).filename().string()}));
        // Removing the table gives the next case a folder holding only a.dat.
        fs::remove(c.table);
    }
}

// A run whose standard output is the file `output`, opened for appending as ">>" does.
BatchRun RunWritingInto(const std::vector<std::string>& args, const std::string& output, bool inputToo) {
    // Opened as ">>" would open it. The descriptor lets RunBatch see which file standard output
    // is, while the text it writes still goes to outStream.
    const int out = ::open(output.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // A second descriptor on the same file stands for standard input. It is passed on only when
    // inputToo is set.
    const int in = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
    // The input stream holds the file's current bytes, as reading through the descriptor would
    // give them.
    std::istringstream inStream(ReadBytes(output));
    std::ostringstream outStream, errStream;
    BatchEnvironment environment;
    environment.standardOutput = out;
    // -1 means standard input is not tied to this file, so only the output-versus-input comparison
    // by path applies.
    environment.standardInput = inputToo ? in : -1;
    const int code = RunBatch(args, inStream, outStream, errStream, environment);
    ::close(out);
    ::close(in);
    return {code, outStream.str(), errStream.str()};
}

TEST(BatchInputTest, StandardOutputThatIsAnInputIsRefused) {
    ScratchFolder folder;
    const std::string jsonl = folder / "s.jsonl";
    const std::string model = folder / "m.dat";
    WriteBytes(jsonl, kGoodLine + "\n");
    WriteBytes(model, kUnitTwoStoreyModel);
    const struct {
        std::vector<std::string> args;
        std::string output;
        bool input;
        std::string problem;
    } cases[] = {
        {{"--jsonl", jsonl}, jsonl, false, "standard output is the JSON Lines input " + jsonl},
        {{"--jsonl", "-"}, jsonl, true, "standard output is the JSON Lines input (standard input)"},
        {{"--json", "-o", "-", model}, model, false, "standard output is the model " + model},
    };
    // Each case makes standard output the same file as an input: the JSON Lines file given by
    // name, the JSON Lines file read as standard input, or a model file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const std::string before = ReadBytes(c.output);
        const BatchRun run = RunWritingInto(c.args, c.output, c.input);
        // The refusal comes before anything is written. The output stream stays empty and the file
        // keeps its earlier bytes.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "modeshape-batch: " + c.problem +
                               ": the run would read what it writes\nTry 'modeshape-batch --help' for more "
                               "information.\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadBytes(c.output), before);
    }
    // Another file as standard output is fine.
    const std::string other = folder / "results.jsonl";
    WriteBytes(other, "");
    // A standard output that matches no input is accepted, so the check compares files and does
    // not reject every redirection.
    EXPECT_EQ(RunWritingInto({"--jsonl", jsonl}, other, false).exitCode, 0);
}

TEST(BatchInputTest, ANulByteIsRefusedNamingItsLine) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    // Each case gives the model bytes and the 1-based line on which the NUL falls.
    const struct {
        const char* what;
        std::string bytes;
        int line;
    } models[] = {
        {"in the last stiffness",
         "2\n1\n1\n1\n5\0"
         "00\n"s,
         5},
        {"in storey 2's mass", "2\r\n1\r\n1\0\r\n1\r\n1\r\n"s, 3},
        {"after the model", "2\n1\n1\n1\n1\n\0"s, 6},
        {"with lone CRs", "2\r1\r1\r\0"s, 4},
    };
    // In the first case the literal is split as "\0" "00". A single "\000" would be one octal
    // escape and swallow the zeros. The s suffix keeps the bytes after the NUL in the string.
    for (const auto& c : models) {
        SCOPED_TRACE(c.what);
        WriteBytes(model, c.bytes);
        const BatchRun run = BatchWith({model});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, model + ": Line " + std::to_string(c.line) + " of the model file \"" + model +
                               "\" holds a NUL byte\n");
        // A refused model writes no result file.
        EXPECT_EQ(folder.Names(), std::set<std::string>{"m.dat"});
    }

    WriteBytes(model, kUnitTwoStoreyModel);
    const std::string table = folder / "t.txt";
    WriteBytes(table, "0.1 0.2\n1\0 0.3\n2 0.1\n"s);
    const BatchRun tableRun = BatchWith({"--json", "--spectrum", "table:" + table, model});
    // A bad table is a command-line error with exit 2 and the usage hint, unlike a bad model,
    // which exits with 1.
    EXPECT_EQ(tableRun.exitCode, 2);
    EXPECT_EQ(tableRun.err,
              "modeshape-batch: Spectrum table '" + table +
                  "', line 2 holds a NUL byte\nTry 'modeshape-batch --help' for more information.\n");

    // The model after the NUL no longer vanishes: the whole line is an error.
    const BatchRun jsonRun =
        BatchWith({"--jsonl", "-"}, kGoodLine + "\0"s + kGoodLine + "\n" + kGoodLine + "\n");
    // The first two objects share one line, because only the newline ends a line. That line
    // becomes a single error, and the third line still succeeds.
    EXPECT_EQ(jsonRun.exitCode, 1);
    const std::vector<Json> lines = JsonLinesOf<Json>(jsonRun.out);
    ASSERT_EQ(lines.size(), 2u);
    // The NUL comes right after the first object, so its 1-based position is kGoodLine.size() + 1.
    EXPECT_EQ(lines[0], Json({{"name", nullptr},
                              {"line", 1},
                              {"error", "the line holds a NUL byte (byte " +
                                            std::to_string(kGoodLine.size() + 1) + ")"}}));
    EXPECT_EQ(lines[1].at("name"), "good");
}

TEST(BatchInputTest, OutOfRangeSpectrumOptionsAreCommandLineErrors) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    // Each case pairs one option and value with the complaint it must produce.
    const struct {
        std::string option, value, problem;
    } cases[] = {
        {"--gravity", "0", "The acceleration of gravity must be greater than 0, not 0"},
        {"--gravity", "-9.81", "The acceleration of gravity must be greater than 0, not -9.81"},
        {"--scale", "0", "The spectrum scale factor must be greater than 0, not 0"},
        {"--scale", "-1", "The spectrum scale factor must be greater than 0, not -1"},
        {"--damping", "1",
         "The damping ratio of the modal combination is a ratio between 0 and 1 (0.05 for 5 %), not 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + " " + c.value);
        // Everything except the option under test is valid, so the refusal can only come from that
        // value.
        const BatchRun run =
            BatchWith({"--json", "--spectrum", "asce7:sds=1,sd1=0.6,tl=8", c.option, c.value, model});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err,
                  "modeshape-batch: " + c.problem + "\nTry 'modeshape-batch --help' for more information.\n");
        // Options are checked before any model is read, so no result file appears.
        EXPECT_EQ(folder.Names(), std::set<std::string>{"m.dat"});
    }
}

TEST(BatchInputTest, LoneCarriageReturnsEndJsonLines) {
    // The input uses a lone CR, then CRLF, then a final CR with no LF. Each ends a line, and none
    // leaves an empty line to report.
    const BatchRun run =
        BatchWith({"--jsonl", "-"}, kGoodLine + "\r" + kGoodLine + "\r\n" + kGoodLine + "\r");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(JsonLinesOf<Json>(run.out).size(), 3u);
}

} // namespace
} // namespace modeshape

namespace modeshape {
namespace {

TEST(BatchInputTest, AModelSucceedsOrFailsAlikeWhateverFormatsAreWritten) {
    ScratchFolder folder;
    // The modes are fine; the total mass, 2e308, is beyond a double.
    const std::string heavy = folder / "h.dat";
    // Each mass is within a double, but their sum, 2e308, is above the largest double, about
    // 1.8e308.
    WriteBytes(heavy, "2\n1e308\n1e308\n1\n1\n");
    // The runs cover no format flag, each single format, plotting into sheets, and two formats
    // together. The failure must not depend on which outputs were asked for.
    for (const std::vector<std::string>& formats : std::vector<std::vector<std::string>>{
             {}, {"--out"}, {"--json"}, {"--csv"}, {"--plot", folder / "sheets"}, {"--out", "--json"}}) {
        std::vector<std::string> args = formats;
        args.push_back(heavy);
        SCOPED_TRACE(formats.empty() ? "no format" : formats.front());
        const BatchRun run = BatchWith(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, heavy + ": Floating point overflow\n");
        // None of the possible outputs may exist after the failure, so a model that fails leaves
        // no partial results in any format.
        EXPECT_FALSE(fs::exists(folder / "h.out"));
        EXPECT_FALSE(fs::exists(folder / "h.json"));
        EXPECT_FALSE(fs::exists(folder / "h.csv"));
        EXPECT_FALSE(fs::exists(folder / "sheets/h.modes.svg"));
    }
}

// A value attached to a flag that takes none is refused. --version and --help do not stop an
// unknown option beside them from being reported, and nothing is printed to standard output.
TEST(BatchInputTest, AFlagWithAValueAndAnUnknownOptionBesideHelpAreCommandLineErrors) {
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{"--json=0", "a.dat"}, "--json takes no value, not '--json=0'"},
        {{"--out=", "a.dat"}, "--out takes no value, not '--out='"},
        {{"--csv=yes", "a.dat"}, "--csv takes no value, not '--csv=yes'"},
        {{"--version", "--bogus"}, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const BatchRun run = BatchWith(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err,
                  "modeshape-batch: " + c.problem + "\nTry 'modeshape-batch --help' for more information.\n");
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace modeshape

namespace modeshape {
namespace {

TEST(BatchMessagesTest, ANumberBeyondADoubleGetsOneMessageInAFileAndAJsonLine) {
    ScratchFolder folder;
    const std::string model = folder / "e.dat";
    // 1e309 is beyond a double, in storey 2's stiffness.
    WriteBytes(model, "2\n1\n1\n1\n1e309\n");
    const BatchRun file = BatchWith({model});
    EXPECT_EQ(file.err, model + ": storey 2, stiffness: Floating point overflow\n");
    // In JSON lines an overflowing number in a mass or stiffness array is reported with its storey
    // and field, as in a model file. The prefix is the name followed by the 1-based line.
    for (const auto& [line, cell] :
         {std::pair{R"({"name": "e", "mass": [1, 1], "stiffness": [1, 1e309]})", "storey 2, stiffness"},
          {R"({"name": "e", "mass": [-1e400, 1], "stiffness": [1, 1]})", "storey 1, mass"}}) {
        const BatchRun json = BatchWith({"--jsonl", "-"}, line);
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_EQ(json.err, std::string("e (line 1): ") + cell + ": Floating point overflow\n");
    }
    // Outside a cell the parser's own words stay.
    const BatchRun name =
        BatchWith({"--jsonl", "-"}, R"({"name": "e", "other": 1e309, "mass": [1, 1], "stiffness": [1, 1]})");
    // An overflow in a member that is neither mass nor stiffness keeps the JSON parser's wording
    // after the "not a valid JSON line: " prefix.
    EXPECT_EQ(name.exitCode, 1);
    EXPECT_NE(name.err.find("not a valid JSON line: "), std::string::npos) << name.err;
}

TEST(BatchMessagesTest, AByteOrderMarkIsNamed) {
    ScratchFolder folder;
    const std::string model = folder / "bom.dat";
    WriteBytes(model, "\xef\xbb\xbf"
                      "2\r\n1\r\n1\r\n1\r\n1\r\n");
    // The mark comes before otherwise valid CRLF content, so the failure is caused by the mark
    // alone.
    const BatchRun run = BatchWith({model});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, model +
                           ": The model file starts with a byte-order mark (U+FEFF), which is no part of a "
                           "model file; save it without one\n");
}

TEST(BatchMessagesTest, AFailedWriteToStandardOutputSaysWhy) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    // The system's text for ENOSPC, which is what writes to /dev/full fail with.
    const std::string reason =
        ": Cannot write the results to standard output. " + test::Message(ENOSPC) + "\n";
    const struct {
        std::string args, message;
    } cases[] = {
        {"-o - '" + model + "'", model + reason},
        // Whichever line's write fails first.
        {"--jsonl - < '" + model + "'", reason},
    };
    for (const auto& c : cases) {
        // Standard output goes to /dev/full so that every write fails. Standard error is kept in a
        // file so the message can be searched.
        const std::string command =
            "'" MODESHAPE_BATCH_EXE "' " + c.args + " > /dev/full 2> '" + (folder / "err") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // The message is found by searching. In the JSON Lines case, the stdin input is the model
        // file, and the text names whichever line's write failed first.
        EXPECT_NE(ReadBytes(folder / "err").find(c.message), std::string::npos) << ReadBytes(folder / "err");
    }
}

} // namespace
} // namespace modeshape

namespace modeshape {
namespace {

TEST(BatchOutputTest, AModelThatFailsOnItsLastFileLeavesNoneOfItsNewFiles) {
    ScratchFolder folder;
    const std::string table = folder / "t.txt";
    WriteBytes(table, "0.1 0.2\n1 0.3\n");
    // MODEL.out and MODEL.csv fit a name's 255 bytes; MODEL.storeys.csv does not.
    const std::string base(248, 'x');
    // MODEL.out and MODEL.csv are 252 bytes long, but MODEL.storeys.csv is 248 + 12 = 260 bytes,
    // past the 255-byte limit.
    const std::string model = folder / (base + ".dat");
    WriteBytes(model, kUnitTwoStoreyModel);
    const BatchRun run = BatchWith({"--out", "--csv", "--json", "--spectrum", "table:" + table, model});
    EXPECT_EQ(run.exitCode, 1);
    // The failure comes from the storeys file, which is the last output this model needs.
    EXPECT_NE(run.err.find(".storeys.csv"), std::string::npos) << run.err;
    // The results that could be written are removed as well, so a model gives all of its files or
    // none of them.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"t.txt", base + ".dat"}));

    // An older result stays as it was when a new file of the model fails before it would be replaced.
    WriteBytes(folder / (base + ".out"), "older\r\n");
    // The same too-long name makes the run fail again, now with an earlier .out in place.
    EXPECT_EQ(BatchWith({"--out", "--csv", "--spectrum", "table:" + table, model}).exitCode, 1);
    // The older .out must survive byte for byte, because it is replaced only once all of the
    // model's new files can be written.
    EXPECT_EQ(ReadBytes(folder / (base + ".out")), "older\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"t.txt", base + ".dat", base + ".out"}));
}

} // namespace
} // namespace modeshape

namespace modeshape {
namespace {

TEST(BatchOutputTest, ReplacedResultsAreWholeAndAModelsNewAndReplacedFilesComeTogether) {
    ScratchFolder folder;
    std::vector<std::string> models;
    // 40 identical unit models, so every .out must equal kUnitTwoStoreyResults and every .csv must
    // equal m0's.
    for (int i = 0; i < 40; ++i) {
        models.push_back(folder / ("m" + std::to_string(i) + ".dat"));
        WriteBytes(models.back(), test::kUnitTwoStoreyModel);
    }
    // Every .out is there; every other model also has its .csv from an earlier run.
    for (int i = 0; i < 40; ++i) {
        WriteBytes(folder / ("m" + std::to_string(i) + ".out"), "older\r\n");
        if (i % 2 == 1)
            WriteBytes(folder / ("m" + std::to_string(i) + ".csv"), "older\r\n");
    }
    std::vector<std::string> args = {"-j", "4", "--out", "--csv"};
    args.insert(args.end(), models.begin(), models.end());
    // Four workers replace some files and create others at the same time.
    const BatchRun run = BatchWith(args, "", 4);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string csv = ReadBytes(folder / "m0.csv");
    // The first period of the unit two-storey building is 4 pi / (sqrt(5) - 1).
    EXPECT_EQ(csv.rfind("mode,period (s),", 0), 0u) << csv;
    EXPECT_NE(csv.find("\n1,10.1664073846"), std::string::npos) << csv;
    std::set<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "m" + std::to_string(i);
        expected.insert({name + ".dat", name + ".out", name + ".csv"});
        EXPECT_EQ(ReadBytes(folder / (name + ".out")), test::kUnitTwoStoreyResults) << name;
        EXPECT_EQ(ReadBytes(folder / (name + ".csv")), csv) << name;
    }
    // Each model has exactly .dat, .out and .csv, and nothing else, such as temporaries, remains.
    EXPECT_EQ(folder.Names(), expected);
}

TEST(BatchOutputTest, ARunRemovesTheTemporariesAnInterruptedRunLeftButNotThoseInUse) {
    ScratchFolder folder;
    const std::string model = folder / "m.dat";
    WriteBytes(model, kUnitTwoStoreyModel);
    // A run killed while replacing leaves its temporaries (SIGKILL, a lost machine); another run that
    // writes the same files holds its own locked. Another program's file of a like name is left alone.
    for (const char* name : {".m.out.tmp-abcd1234", ".m.out.tmp-9z8y7x6w", ".m.out.tmp-held0001",
                             ".m.dat.tmp-abcd1234", ".n.out.tmp-abcd1234"})
        WriteBytes(folder / name, "");
    // Another process holds this temporary. The run must see it as in use and keep it.
    const test::LockingProcess concurrent(folder / ".m.out.tmp-held0001");
    ASSERT_TRUE(concurrent.Locked());
    // The first pass writes m.out from scratch and the second replaces it. Both must clean up in
    // the same way.
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing);
        const BatchRun run = BatchWith({model});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadBytes(folder / "m.out"), test::kUnitTwoStoreyResults);
        // Only m's own unlocked .out temporaries are removed. The held one, the one for the model
        // file and the one belonging to n all stay.
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"m.dat", "m.out", ".m.out.tmp-held0001",
                                                         ".m.dat.tmp-abcd1234", ".n.out.tmp-abcd1234"}));
    }
}

TEST(BatchSignalTest, ATerminatedRunFinishesWhatIsInFlightAndEndsByTheSignal) {
    ScratchFolder folder;
    // Enough models with older results that the signal comes while results are being replaced.
    std::vector<std::string> args = {MODESHAPE_BATCH_EXE, "-j", "2"};
    // Each model gets an older .out, so the whole run consists of replacements and a signal is
    // bound to land during one.
    for (int i = 0; i < 4000; ++i) {
        const std::string model = folder / ("m" + std::to_string(i) + ".dat");
        WriteBytes(model, kUnitTwoStoreyModel);
        WriteBytes(folder / ("m" + std::to_string(i) + ".out"), "older\r\n");
        args.push_back(model);
    }
    // Each signal is tried in turn on the same folder. The .out files are reset at the end of each
    // pass.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Runs with two workers. The loop below waits until m0.out has changed before signalling,
        // so replacement has already begun.
        const pid_t child = test::StartProcess(args);
        ASSERT_GE(child, 0);
        // Until the first result is replaced.
        while (ReadBytes(folder / "m0.out") == "older\r\n")
            ::usleep(1000);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // After finishing the work in flight, the process must end by the same signal it received
        // rather than with an exit code.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        // No temporary may survive the interruption.
        for (const std::string& name : folder.Names())
            ASSERT_EQ(name.find(".tmp-"), std::string::npos) << name;
        // Every 37th result is sampled. Each must be either the older text or the complete new
        // results, never a mix or a fragment.
        for (int i = 0; i < 4000; i += 37) {
            const std::string results = ReadBytes(folder / ("m" + std::to_string(i) + ".out"));
            EXPECT_TRUE(results == "older\r\n" || results == test::kUnitTwoStoreyResults) << i;
        }
        // Reset so the next signal starts again with only older results.
        for (int i = 0; i < 4000; ++i)
            WriteBytes(folder / ("m" + std::to_string(i) + ".out"), "older\r\n");
    }
}

} // namespace
} // namespace modeshape
