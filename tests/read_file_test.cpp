// Reading a whole file: what is refused, and the limits its callers set.
#include "TestModels.h"
#include "analysis/Spectrum.h"
#include "files/LineList.h"
#include "files/ModelFile.h"
#include "files/ReadFile.h"
#include "files/SpectrumTableFile.h"
#include "files_support.h"
#include "numeric/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modeshape::test {
namespace {

// --- Reading refuses what no model file can be -------------------------------------------------------

std::string LoadError(const std::string& path) {
    LineList lines;
    lines.Append("old");
    try {
        lines.LoadFromFile(path);
    } catch (const Error& e) {
        EXPECT_EQ(lines.Count(), 0);
        return e.what();
    }
    return "loaded " + std::to_string(lines.Count()) + " lines";
}

TEST(ReadFileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    // A named pipe without a writer used to block the open (and the window) for ever.
    ScratchFolder folder;
    const std::string fifo = folder / "pipe.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = folder / "socket.dat";
    const BoundSocket socket(socketPath);
    ASSERT_TRUE(socket.Bound());
    const std::string link = folder / "link.dat";
    fs::create_symlink("pipe.dat", link);

    for (const std::string& path :
         {fifo, socketPath, link, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LoadError(path), "Cannot open file \"" + path + "\". It is not a regular file");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_socket(socketPath));
}

TEST(ReadFileTest, AFileLargerThan1MiBIsRefusedWithoutReadingIt) {
    ScratchFolder folder;
    const std::string path = folder / "big.dat";
    const std::string tooLarge =
        "Cannot open file \"" + path + "\". It is larger than 1 MiB; a model file holds at most 41 lines";
    const std::size_t mebibyte = 1024 * 1024;
    const std::string head = "2\r\n1\r\n1\r\n1\r\n1\r\n";

    WriteBytes(path, head + std::string(mebibyte - head.size(), '\n'));
    EXPECT_EQ(LoadError(path), "loaded " + std::to_string(mebibyte - 10) + " lines");
    WriteBytes(path, head + std::string(mebibyte - head.size() + 1, '\n'));
    EXPECT_EQ(LoadError(path), tooLarge);
    // A NUL early on does not make the rest acceptable: the size is the file's.
    WriteBytes(path, head + std::string(1, '\0') + std::string(mebibyte, 'x'));
    EXPECT_EQ(LoadError(path), tooLarge);

    // 64 GiB that would take minutes and all the memory to read: refused at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
    ::close(fd);
    EXPECT_EQ(LoadError(path), tooLarge);
}

// --- The caller's limit and its word on it -----------------------------------------------------------

struct LimitCase {
    std::size_t maxBytes;
    const char* written; // as the refusal writes it
};

TEST(ReadFileTest, TheLimitAndItsReasonAreTheCallers) {
    const LimitCase cases[] = {{1, "1 byte"},   {10, "10 bytes"},          {1000, "1000 bytes"},
                               {2048, "2 KiB"}, {1536 * 1024, "1536 KiB"}, {3 * 1024 * 1024, "3 MiB"}};
    ScratchFolder folder;
    const std::string path = folder / "sized.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxBytes);
        const std::string full(c.maxBytes, 'x');
        WriteBytes(path, full);
        EXPECT_EQ(ReadFileBytes(path, c.maxBytes, "a test file is small"), full);
        WriteBytes(path, full + "x");
        EXPECT_EQ(MessageOf([&] { ReadFileBytes(path, c.maxBytes, "a test file is small"); }),
                  "Cannot open file \"" + path + "\". It is larger than " + c.written +
                      "; a test file is small");
    }
}

TEST(ReadFileTest, EachKindOfFileIsRefusedInItsOwnWords) {
    ScratchFolder folder;
    const std::string path = folder / "big.txt";
    const std::size_t mebibyte = 1024 * 1024;
    const std::string points = "0 0.1\n1 0.2\n";
    WriteBytes(path, points + std::string(mebibyte - points.size(), '\n'));
    EXPECT_EQ(ReadSpectrumTableFile(path).size(), mebibyte);
    const Spectrum spectrum = MakeSpectrum(SpectrumTableFile{path}, ReadSpectrumTableFile);
    EXPECT_EQ(std::get<SpectrumTable>(spectrum.Parameters()).Points.size(), 2u);

    WriteBytes(path, points + std::string(mebibyte - points.size() + 1, '\n'));
    const std::string refusal = "Cannot open file \"" + path + "\". It is larger than 1 MiB; ";
    const std::string table = refusal + "a spectrum table file holds one period and value a line";
    EXPECT_EQ(MessageOf([&] { ReadSpectrumTableFile(path); }), table);
    EXPECT_EQ(MessageOf([&] { MakeSpectrum(SpectrumTableFile{path}, ReadSpectrumTableFile); }), table);
    EXPECT_EQ(MessageOf([&] { ReadModelFileBytes(path); }), refusal + "a model file holds at most 41 lines");
}

} // namespace
} // namespace modeshape::test
