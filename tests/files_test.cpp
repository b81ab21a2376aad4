#include "TestModels.h"
#include "files/AtomicFile.h"
#include "files/LineList.h"
#include "files/ModelFile.h"
#include "files/ResultFile.h"
#include "files_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace modeshape {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

std::string Message(int error) { return std::strerror(error); }

// --- LineList ---------------------------------------------------------------------------------------

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LineListTest, LoadSplitsAtEveryKindOfLineEnd) {
    using namespace std::string_literals;
    const SplitCase cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF only", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"blank lines", "a\r\n\r\n\nb", {"a", "", "", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"last line without end", "12", {"12"}},
        {"only a line end", "\r\n", {""}},
        {"empty", "", {}},
        {"NUL ends the text", "a\r\nb\0c\r\nd\r\n"s, {"a", "b"}},
        {"NUL first", "\0a\r\n"s, {}},
        {"8-bit bytes kept", "\xe8\xb4\xa8\xff\r\n", {"\xe8\xb4\xa8\xff"}},
    };
    ScratchFolder folder;
    const std::string path = folder / "lines.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.bytes);
        LineList lines;
        lines.Append("left over");
        lines.LoadFromFile(path);
        EXPECT_EQ(lines.Lines(), c.lines);
        EXPECT_EQ(lines.Count(), static_cast<int>(c.lines.size()));
    }
}

TEST(LineListTest, GetReadsEmptyPastTheEndAndAtMost4096Characters) {
    LineList lines;
    const std::string longLine = std::string(4096, 'a') + "bcd";
    lines.Append("first");
    lines.Append(longLine);
    EXPECT_EQ(lines.Get(0), "first");
    EXPECT_EQ(lines.Get(1), std::string(4096, 'a'));
    EXPECT_EQ(lines.Lines()[1], longLine); // the list itself keeps the whole line
    EXPECT_EQ(lines.Get(2), "");
    EXPECT_EQ(lines.Get(-1), "");
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(lines.Get(0), "");
}

TEST(LineListTest, SaveEndsEveryLineWithCrLf) {
    ScratchFolder folder;
    const std::string path = folder / "out.txt";
    LineList lines;
    lines.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), "");
    for (const char* line : {"a", "", "b c ", "\xe5\x88\x9a"})
        lines.Append(line);
    lines.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), "a\r\n\r\nb c \r\n\xe5\x88\x9a\r\n");
}

TEST(LineListTest, LoadClearsEvenWhenTheFileCannotBeOpened) {
    ScratchFolder folder;
    LineList lines;
    lines.Append("old");
    EXPECT_THROW(lines.LoadFromFile(folder / "missing.dat"), Error);
    EXPECT_EQ(lines.Count(), 0);
}

TEST(LineListTest, ReadingTakesASharedLockAndReleasesIt) {
    ScratchFolder folder;
    const std::string path = folder / "locked.dat";
    WriteBytes(path, "2\r\n");
    const int writer = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);

    // A writer holding the file excludes readers instead of handing them half a file.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    LineList lines;
    try {
        lines.LoadFromFile(path);
        ADD_FAILURE() << "expected the load to fail";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". " + Message(EWOULDBLOCK));
    }
    ASSERT_EQ(::flock(writer, LOCK_UN), 0);

    // Other readers may share; once loaded, the lock is gone again.
    const int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
    lines.LoadFromFile(path);
    EXPECT_EQ(lines.Get(0), "2");
    ::close(reader);
    EXPECT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    ::close(writer);
}

// --- Reading refuses what no model file can be -------------------------------------------------------

// A Unix domain socket bound to `path`; closed (the name stays) when it goes.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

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

// --- Errors naming the file --------------------------------------------------------------------------

enum class Operation { Load, Save };

struct PathErrorCase {
    const char* name;
    Operation operation;
    const char* path; // inside the scratch folder, which holds the folder "dir" and the file "file.dat"
    int error;
};

TEST(FileErrorTest, MessagesNameTheFullPathAndTheSystemReason) {
    const PathErrorCase cases[] = {
        {"missing file", Operation::Load, "missing.dat", ENOENT},
        {"missing folder", Operation::Load, "nowhere/model.dat", ENOENT},
        {"a folder", Operation::Load, "dir", EISDIR},
        {"a file as folder", Operation::Load, "file.dat/model.dat", ENOTDIR},
        {"save into a missing folder", Operation::Save, "nowhere/model.dat", ENOENT},
        {"save onto a folder", Operation::Save, "dir", EISDIR},
        {"save into a file as folder", Operation::Save, "file.dat/model.dat", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        fs::create_directory(folder.Path() / "dir");
        WriteBytes(folder / "file.dat", "2\r\n");
        const std::string path = folder / c.path;
        LineList lines;
        lines.Append("12");
        const std::string verb = c.operation == Operation::Load ? "open" : "create";
        try {
            if (c.operation == Operation::Load)
                LoadModel(path, lines);
            else
                lines.SaveToFile(path);
            ADD_FAILURE() << "expected an error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot " + verb + " file \"" + path + "\". " + Message(c.error));
        }
        // Nothing was left behind, and the folder and the file are as they were.
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"dir", "file.dat"}));
        EXPECT_TRUE(fs::is_empty(folder.Path() / "dir"));
        EXPECT_EQ(ReadBytes(folder / "file.dat"), "2\r\n");
    }
}

TEST(FileErrorTest, RelativePathsAreNamedInFull) {
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "sub");
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path());
    LineList lines;
    std::string loadMessage, saveMessage;
    try {
        lines.LoadFromFile("sub/../missing.dat");
    } catch (const Error& e) {
        loadMessage = e.what();
    }
    try {
        lines.SaveToFile("./gone/x.out");
    } catch (const Error& e) {
        saveMessage = e.what();
    }
    fs::current_path(before);
    EXPECT_EQ(loadMessage, "Cannot open file \"" + (folder / "missing.dat") + "\". " + Message(ENOENT));
    EXPECT_EQ(saveMessage, "Cannot create file \"" + (folder / "gone/x.out") + "\". " + Message(ENOENT));
}

// --- Saving replaces a file whole or not at all ------------------------------------------------------

// Lets writes beyond `bytes` fail with EFBIG (root ignores permissions, but not this limit).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(AtomicSaveTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ScratchFolder folder;
    const std::string path = folder / "model.dat";
    const std::string old = "3\r\nold\r\n";
    WriteBytes(path, old);
    LineList lines;
    {
        FileSizeLimit limit(old.size());
        try {
            SaveModel(path, lines, DefaultStoreyCount, CellsOf(DefaultModel));
            ADD_FAILURE() << "expected the save to fail";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path + "\". " + Message(EFBIG) +
                                                 "; the file size limit (ulimit -f) is 8 bytes");
        }
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"model.dat"});
    EXPECT_EQ(lines.Count(), 2 * DefaultStoreyCount + 1); // the list holds what was meant to be saved
}

TEST(AtomicSaveTest, ReplacingKeepsTheModeAndWritesThroughLinks) {
    ScratchFolder folder;
    const std::string real = folder / "real.dat";
    const std::string link = folder / "link.dat";
    WriteBytes(real, "a much longer old text that must not survive in part\r\n");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink("real.dat", link);

    LineList lines;
    lines.Append("new");
    lines.SaveToFile(link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.dat", "real.dat"}));
}

TEST(AtomicSaveTest, ANewFileGetsTheUsualModeUnderTheUmask) {
    ScratchFolder folder;
    const std::string path = folder / "new.out";
    const mode_t previous = ::umask(027);
    LineList lines;
    lines.Append("x");
    lines.SaveToFile(path);
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicSaveTest, SavingANewFileNeverReplacesOneThatAppearedMeanwhile) {
    // For a caller that has just seen that no file of the name exists: where one (or a link) has
    // appeared since, nothing changes and the usual save is left to decide.
    ScratchFolder folder;
    const std::string path = folder / "new.out";
    const mode_t previous = ::umask(027);
    const bool saved = SaveNewFileAtomically(path, "new\r\n");
    ::umask(previous);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string existing = folder / "existing.out";
    WriteBytes(existing, "old");
    const std::string dangling = folder / "dangling.out";
    fs::create_symlink("elsewhere.out", dangling);
    DurabilityBatch batch;
    EXPECT_FALSE(SaveNewFileAtomically(existing, "new", &batch));
    EXPECT_FALSE(SaveNewFileAtomically(dangling, "new", &batch));
    EXPECT_EQ(ReadBytes(existing), "old");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"dangling.out", "existing.out", "new.out"}));

    // A write that fails is reported as the usual save reports it, and leaves no name behind.
    const std::string big = folder / "big.out";
    {
        FileSizeLimit limit(4);
        try {
            SaveNewFileAtomically(big, "more than four bytes", &batch);
            ADD_FAILURE() << "expected the save to fail";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + big + "\". " + Message(EFBIG) +
                                                 "; the file size limit (ulimit -f) is 4 bytes");
        }
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"dangling.out", "existing.out", "new.out"}));
    batch.SyncAll();
}

// --- Saving keeps the file's identity ------------------------------------------------------------------

struct stat Status(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        ADD_FAILURE() << "no " << path;
    return st;
}

void Save(const std::string& path, const std::string& text) {
    LineList lines;
    lines.Append(text);
    lines.SaveToFile(path);
}

std::string SaveError(const std::string& path, const std::string& text) {
    try {
        Save(path, text);
    } catch (const Error& e) {
        return e.what();
    }
    return "saved";
}

TEST(AtomicSaveTest, AHardLinkedFileKeepsAllItsNames) {
    ScratchFolder folder;
    const std::string first = folder / "first.dat";
    const std::string second = folder / "second.dat";
    WriteBytes(first, "a much longer old text that must not survive in part\r\n");
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    Save(first, "new");
    EXPECT_EQ(ReadBytes(first), "new\r\n");
    EXPECT_EQ(ReadBytes(second), "new\r\n"); // used to keep the old text
    EXPECT_EQ(Status(first).st_ino, Status(second).st_ino);
    EXPECT_EQ(Status(first).st_nlink, 2u);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"first.dat", "second.dat"}));
}

TEST(AtomicSaveTest, ADanglingLinkCreatesTheFileItPointsTo) {
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "sub");
    const std::string link = folder / "link.dat";
    const std::string chain = folder / "chain.dat";
    fs::create_symlink("sub/real.dat", link); // relative to the link's folder, not to the working folder
    fs::create_symlink(link, chain);          // a link to the link, by its absolute name
    Save(chain, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_EQ(ReadBytes(folder / "sub/real.dat"), "new\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"chain.dat", "link.dat", "sub"}));

    // A link into a folder that does not exist names the link in its message.
    const std::string nowhere = folder / "nowhere.dat";
    fs::create_symlink("missing/real.dat", nowhere);
    EXPECT_EQ(SaveError(nowhere, "x"), "Cannot create file \"" + nowhere + "\". " + Message(ENOENT));
    EXPECT_TRUE(fs::is_symlink(nowhere));
    const std::string loop = folder / "loop.dat";
    fs::create_symlink("loop.dat", loop);
    EXPECT_EQ(SaveError(loop, "x"), "Cannot create file \"" + loop + "\". " + Message(ELOOP));
}

TEST(AtomicSaveTest, NamesUpToTheLongestAFolderHoldsSave) {
    // The temporary name used to be 14 bytes longer than the file's, too long from 242 bytes on.
    ScratchFolder folder;
    std::string utf8; // 85 three-byte characters: a cut must not split one
    for (int i = 0; i < 85; ++i)
        utf8 += "\xe6\x8c\xaf";
    for (const std::string& name :
         {std::string(242, 'a'), std::string(250, 'b') + ".dat", std::string(251, 'c') + ".out", utf8}) {
        SCOPED_TRACE(name.size());
        const std::string path = folder / name;
        Save(path, "new");
        EXPECT_EQ(ReadBytes(path), "new\r\n");
        Save(path, "newer"); // replacing it too
        EXPECT_EQ(ReadBytes(path), "newer\r\n");
        EXPECT_EQ(folder.Names(), std::set<std::string>{name});
        fs::remove(path);
    }
    const std::string tooLong = folder / std::string(256, 'd');
    EXPECT_EQ(SaveError(tooLong, "x"), "Cannot create file \"" + tooLong + "\". " + Message(ENAMETOOLONG));
}

TEST(AtomicSaveTest, APipeWithoutReaderFailsAtOnceAndStaysAPipe) {
    ScratchFolder folder;
    const std::string fifo = folder / "pipe.out";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(SaveError(fifo, "x"),
              "Cannot create file \"" + fifo + "\". It is a named pipe that no program is reading from");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"pipe.out"});
}

TEST(AtomicSaveTest, APipeWithAReaderGetsTheBytes) {
    ScratchFolder folder;
    const std::string fifo = folder / "pipe.out";
    const std::string link = folder / "link.out";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("pipe.out", link);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Save(link, "through the pipe");
    char buffer[64] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 18);
    EXPECT_EQ(std::string(buffer), "through the pipe\r\n");

    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.out", "pipe.out"}));
}

TEST(AtomicSaveTest, AReaderThatGoesAwayFailsTheSaveNotTheProgram) {
    ScratchFolder folder;
    const std::string fifo = folder / "pipe.out";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A pipe of one page, read once: the rest of the text meets a pipe without reader, which would end the
    // program with SIGPIPE.
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    std::thread readOnce([reader] {
        pollfd ready{reader, POLLIN, 0};
        ::poll(&ready, 1, -1);
        char buffer[4096];
        EXPECT_GT(::read(reader, buffer, sizeof buffer), 0);
        ::close(reader);
    });
    EXPECT_EQ(SaveError(fifo, std::string(100000, 'x')),
              "Cannot create file \"" + fifo + "\". " + Message(EPIPE));
    readOnce.join();
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(AtomicSaveTest, ACharacterDeviceIsWrittenNotReplaced) {
    // As the superuser, saving to /dev/null used to replace the device by a regular file.
    ScratchFolder folder;
    const std::string link = folder / "null.out";
    fs::create_symlink("/dev/null", link);
    const struct stat before = Status("/dev/null");
    Save("/dev/null", "discarded");
    Save(link, "discarded");
    const struct stat after = Status("/dev/null");
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"null.out"});
}

TEST(AtomicSaveTest, ALinkInProcReachesTheOpenFileItNames) {
    // /dev/stdout and /proc/self/fd/N name a descriptor: the bytes go to its file, which stays that file,
    // whatever the name readlink shows for it.
    ScratchFolder folder;
    const std::string path = folder / "log.out";
    WriteBytes(path, "an older, longer text\r\n");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const ino_t inode = Status(path).st_ino;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (!fs::is_symlink(proc))
        GTEST_SKIP() << "no /proc";
    Save(proc, "new");
    EXPECT_EQ(Status(path).st_ino, inode);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    ::close(fd);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"log.out"});
}

TEST(AtomicSaveTest, OtherFilesThatAreNotRegularAreRefused) {
    ScratchFolder folder;
    const std::string socketPath = folder / "socket.out";
    const BoundSocket socket(socketPath);
    ASSERT_TRUE(socket.Bound());
    EXPECT_EQ(SaveError(socketPath, "x"),
              "Cannot create file \"" + socketPath + "\". It is not a regular file");
    EXPECT_TRUE(fs::is_socket(socketPath));

    const std::string block = folder / "disk.out";
    if (::mknod(block.c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0)
        GTEST_SKIP() << "cannot make a block device here (" << Message(errno) << ")";
    EXPECT_EQ(SaveError(block, "x"), "Cannot create file \"" + block + "\". It is not a regular file");
    EXPECT_TRUE(fs::is_block_file(block));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"disk.out", "socket.out"}));
}

// Where the tests run as the superuser, who may write anything, the checks of permissions run in a child
// process that has become this unprivileged user.
struct Unprivileged {
    uid_t uid;
    gid_t gid;
};

Unprivileged Nobody() {
    const passwd* entry = ::getpwnam("nobody");
    return entry != nullptr ? Unprivileged{entry->pw_uid, entry->pw_gid} : Unprivileged{65534, 65534};
}

// Gives the unprivileged user a path the tests made, when they run as the superuser.
void HandOver(const std::string& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(path.c_str(), Nobody().uid, Nobody().gid), 0) << path;
    }
}

// Runs `action` as an unprivileged user; returns the message of the Error it threw, or "saved".
std::string AsUnprivileged(const std::function<void()>& action) {
    const auto run = [&]() -> std::string {
        try {
            action();
        } catch (const Error& e) {
            return e.what();
        }
        return "saved";
    };
    if (::geteuid() != 0)
        return run();
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const Unprivileged user = Nobody();
        std::string result = "cannot become an unprivileged user";
        if (::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0)
            result = run();
        const bool written = ::write(channel[1], result.data(), result.size()) == ssize_t(result.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed: " + result;
}

TEST(AtomicSaveTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    ScratchFolder scratch;
    HandOver(scratch.Path());
    const std::string folder = scratch / "read-only";
    const std::string path = folder + "/model.dat";
    fs::create_directory(folder);
    WriteBytes(path, "a much longer old text that must not survive in part\r\n");
    HandOver(folder);
    HandOver(path);
    const ino_t inode = Status(path).st_ino;
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(AsUnprivileged([&] { Save(path, "new"); }), "saved"); // used to fail with "Permission denied"
    const std::string created = folder + "/new.dat";
    EXPECT_EQ(AsUnprivileged([&] { Save(created, "new"); }),
              "Cannot create file \"" + created + "\". " + Message(EACCES));
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(Status(path).st_ino, inode);
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "model.dat");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(AtomicSaveTest, AWriteProtectedFileIsNeitherReplacedNorWritten) {
    ScratchFolder scratch;
    HandOver(scratch.Path());
    const std::string path = scratch / "model.dat";
    WriteBytes(path, "old\r\n");
    HandOver(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(AsUnprivileged([&] { Save(path, "new"); }),
              "Cannot create file \"" + path + "\". " + Message(EACCES));
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(scratch.Names(), std::set<std::string>{"model.dat"});
}

TEST(AtomicSaveTest, TheSuperuserKeepsTheOwnerAndGroupOfAnotherUsersFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can save a file of another user";
    ScratchFolder folder;
    const std::string path = folder / "theirs.dat";
    WriteBytes(path, "old\r\n");
    const Unprivileged user = Nobody();
    ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    Save(path, "new"); // used to give the file to the superuser
    const struct stat st = Status(path);
    EXPECT_EQ(st.st_uid, user.uid);
    EXPECT_EQ(st.st_gid, user.gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"theirs.dat"});
}

TEST(AtomicSaveTest, AFileThatCannotBeGivenItsOwnerIsWrittenInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user, made by the superuser";
    // The superuser's file, writable for everyone, in a folder of the unprivileged user: a replacement
    // would belong to the unprivileged user.
    ScratchFolder scratch;
    HandOver(scratch.Path());
    const std::string path = scratch / "shared.dat";
    WriteBytes(path, "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const ino_t inode = Status(path).st_ino;
    EXPECT_EQ(AsUnprivileged([&] { Save(path, "new"); }), "saved");
    const struct stat st = Status(path);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(scratch.Names(), std::set<std::string>{"shared.dat"});
}

TEST(AtomicSaveTest, ExtendedAttributesAreKept) {
    ScratchFolder folder;
    const std::string path = folder / "model.dat";
    WriteBytes(path, "old\r\n");
    if (::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system (" << Message(errno) << ")";
    Save(path, "new");
    char value[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST(AtomicSaveTest, WritingInPlaceKeepsTheOldBytesWhenTheNewOnesDoNotFit) {
    ScratchFolder folder;
    const std::string first = folder / "first.dat";
    const std::string second = folder / "second.dat";
    const std::string old = "3\r\nold\r\n";
    WriteBytes(first, old);
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    {
        FileSizeLimit limit(old.size());
        EXPECT_EQ(SaveError(second, "a longer text than the limit allows"),
                  "Cannot create file \"" + second + "\". " + Message(EFBIG) +
                      "; the file size limit (ulimit -f) is 8 bytes");
    }
    EXPECT_EQ(ReadBytes(first), old);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"first.dat", "second.dat"}));
    Save(second, "x");
    EXPECT_EQ(ReadBytes(first), "x\r\n"); // shorter than before: the rest is cut off
}

// --- Deferred durability ------------------------------------------------------------------------------

TEST(DurabilityBatchTest, DeferredSavesAreCompleteAtOnceAndSyncedAtTheEnd) {
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "a");
    fs::create_directory(folder.Path() / "b");
    DurabilityBatch batch;
    EXPECT_TRUE(batch.Empty());
    const std::string link = folder / "link.out";
    fs::create_symlink("a/linked.out", link);
    for (const std::string& path : {folder / "a/1.out", folder / "b/2.out", folder / "a/1.out", link})
        SaveFileAtomically(path, "complete\r\n", &batch);
    EXPECT_EQ(ReadBytes(folder / "a/1.out"), "complete\r\n");
    EXPECT_EQ(ReadBytes(folder / "b/2.out"), "complete\r\n");
    EXPECT_EQ(ReadBytes(folder / "a/linked.out"), "complete\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a", "b", "link.out"}));
    EXPECT_FALSE(batch.Empty());
    EXPECT_NO_THROW(batch.SyncAll());
    EXPECT_TRUE(batch.Empty());
    EXPECT_NO_THROW(batch.SyncAll());
}

TEST(DurabilityBatchTest, SavesOnSeveralThreadsShareOneBatch) {
    ScratchFolder folder;
    // The write-back runs every millisecond, between and during the saves.
    DurabilityBatch batch(std::chrono::milliseconds(1));
    constexpr int kThreads = 4;
    constexpr int kFiles = 100;
    for (int t = 0; t < kThreads; ++t)
        fs::create_directory(folder.Path() / std::to_string(t));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFiles; ++i) {
                LineList lines;
                lines.Append(std::to_string(t) + " " + std::to_string(i));
                lines.SaveToFile(folder / (std::to_string(t) + "/" + std::to_string(i % 10) + ".out"),
                                 &batch);
            }
        });
    for (auto& thread : threads)
        thread.join();
    batch.SyncAll();
    for (int t = 0; t < kThreads; ++t) {
        const fs::path sub = folder.Path() / std::to_string(t);
        EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator()), 10);
        EXPECT_EQ(ReadBytes((sub / "9.out").string()), std::to_string(t) + " 99\r\n");
    }
}

TEST(DurabilityBatchTest, ASaveThatCannotBeWatchedFailsAndLeavesNothing) {
    // The batch keeps a descriptor of the first file on each file system; without one to spare, the save
    // fails before writing.
    ScratchFolder folder;
    DurabilityBatch batch;
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit limit = saved;
    limit.rlim_cur = static_cast<rlim_t>(lowestFree) + 1; // room for the temporary file only
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    // Nothing else while the limit holds: even the sanitizers' checks need a descriptor.
    std::exception_ptr failure;
    try {
        SaveFileAtomically(folder / "results.out", "x", &batch);
    } catch (...) {
        failure = std::current_exception();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    std::string message;
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const Error& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot create file \"" + (folder / "results.out") + "\". " + Message(EMFILE));
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_TRUE(batch.Empty());
    SaveFileAtomically(folder / "results.out", "x", &batch);
    EXPECT_FALSE(batch.Empty());
    batch.SyncAll();
}

// --- Model file ---------------------------------------------------------------------------------------

TEST(ModelFileTest, TheExampleSavesAs25CrLfLinesAndLoadsBackUnchanged) {
    ScratchFolder folder;
    const std::string path = folder / "example.dat";
    const ModelTexts example = DefaultModel;
    WriteBytes(path, "an older, longer file that is replaced without asking\r\n" + std::string(1000, 'x'));
    LineList lines;
    SaveModel(path, lines, DefaultStoreyCount, CellsOf(example));

    std::string expected = "12\r\n";
    for (const auto& mass : DefaultModel.mass)
        expected += std::string(mass) + "\r\n";
    for (const auto& stiff : DefaultModel.stiff)
        expected += std::string(stiff) + "\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(lines.Count(), 25);

    LineList reread;
    const ModelTexts model = LoadModel(path, reread);
    EXPECT_EQ(model.Storeys(), 12);
    EXPECT_EQ(model.mass, example.mass);
    EXPECT_EQ(model.stiff, example.stiff);
}

TEST(ModelFileTest, CellTextsAreStoredAsTyped) {
    // Not numbers, the other separator, UTF-8, blanks: none of it is parsed or changed.
    const ModelTexts building{{"1,5", "\xe8\xb4\xa8\xe9\x87\x8f", " 2 "}, {"1.427E+06", "", "abc"}};
    ScratchFolder folder;
    const std::string path = folder / "texts.dat";
    LineList lines;
    SaveModel(path, lines, 3, CellsOf(building));
    EXPECT_EQ(ReadBytes(path), "3\r\n1,5\r\n\xe8\xb4\xa8\xe9\x87\x8f\r\n 2 \r\n1.427E+06\r\n\r\nabc\r\n");
    const ModelTexts model = LoadModel(path, lines);
    EXPECT_EQ(model.mass, building.mass);
    EXPECT_EQ(model.stiff, building.stiff);
}

TEST(ModelFileTest, SavingRefusesACountNoFileCouldHold) {
    ScratchFolder folder;
    for (int count : {1, 21}) {
        SCOPED_TRACE(count);
        LineList lines;
        EXPECT_THROW(SaveModel(folder / "bad.dat", lines, count, [](int, int) { return std::string("1"); }),
                     Error);
    }
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(ModelFileTest, SavingRefusesACellTextNoFileCouldHold) {
    ScratchFolder folder;
    const std::string path = folder / "long.dat";
    WriteBytes(path, "old\r\n");
    LineList lines;
    const std::string text4096(4096, '1');
    SaveModel(path, lines, 2, [&](int, int) { return text4096; });
    EXPECT_EQ(LoadModel(path, lines).stiff, (std::vector<std::string>{text4096, text4096}));
    try {
        SaveModel(path, lines, 2, [&](int column, int row) {
            return column == kStiffColumn && row == 2 ? text4096 + "0" : std::string("1");
        });
        ADD_FAILURE() << "expected a refusal";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot save a model whose stiffness text of storey 2 has 4097 characters; a line "
                     "of a model file holds at most 4096");
        EXPECT_EQ(e.Cell(), (CellLocation{kStiffColumn, 2}));
    }
    EXPECT_EQ(LoadModel(path, lines).stiff, (std::vector<std::string>{text4096, text4096}));
}

struct LoadCase {
    const char* name;
    std::string bytes;
    int storeys; // 0: an error is expected
    std::vector<std::string> mass, stiff;
    std::string error;
};

// `count` lines holding `text`, each ended by CR LF.
std::string Lines(int count, const std::string& text) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += text + "\r\n";
    return lines;
}

TEST(ModelFileTest, LoadReadsCountThenMassesThenStiffnesses) {
    using namespace std::string_literals;
    ScratchFolder folder;
    const std::string path = folder / "model.dat";
    const std::string longText(5000, '7');
    const std::string text4096(4096, '8');
    const LoadCase cases[] = {
        {"LF only", "2\n1.5\n2.5\n3e3\n4e3\n", 2, {"1.5", "2.5"}, {"3e3", "4e3"}, ""},
        {"lone CR", "2\r1.5\r2.5\r3e3\r4e3", 2, {"1.5", "2.5"}, {"3e3", "4e3"}, ""},
        {"NUL inside", "2\r\n1\r\n2\0\r\n3\r\n4\r\n"s, 2, {"1", "2"}, {"", ""}, ""},
        {"only the first line", "3\r\n", 3, {"", "", ""}, {"", "", ""}, ""},
        {"short file", "2\r\n1\r\n2\r\n3\r\n", 2, {"1", "2"}, {"3", ""}, ""},
        {"empty lines after the model",
         "2\r\na\r\nb\r\nc\r\nd\r\n\r\n \r\n\t\r\n\r\n",
         2,
         {"a", "b"},
         {"c", "d"},
         ""},
        {"short file with empty lines", "3\r\na\r\n\r\n\r\n", 3, {"a", "", ""}, {"", "", ""}, ""},
        {"empty cells inside", "2\r\n\r\nb\r\n\r\nd\r\n", 2, {"", "b"}, {"", "d"}, ""},
        {"leading blanks", "  2\r\na\r\nb\r\nc\r\nd\r\n", 2, {"a", "b"}, {"c", "d"}, ""},
        {"hexadecimal $", "$2\r\na\r\nb\r\nc\r\nd\r\n", 2, {"a", "b"}, {"c", "d"}, ""},
        {"hexadecimal 0x", "0x2\r\na\r\nb\r\nc\r\nd\r\n", 2, {"a", "b"}, {"c", "d"}, ""},
        {"hexadecimal X, 20", "X14\r\n", 20, std::vector<std::string>(20), std::vector<std::string>(20), ""},
        {"4096 characters",
         "2\r\n" + text4096 + "\r\nb\r\nc\r\n" + text4096,
         2,
         {text4096, "b"},
         {"c", text4096},
         ""},
        {"one line more than the count calls for",
         "2\r\na\r\nb\r\nc\r\nd\r\ne\r\n",
         0,
         {},
         {},
         "The model file holds 5 lines after its storey count of 2, which calls for 4 (2 masses, then 2 "
         "stiffnesses)"},
        {"12 storeys with a count of 10",
         "10\r\n" + Lines(24, "1"),
         0,
         {},
         {},
         "The model file holds 24 lines after its storey count of 10, which calls for 20 (10 masses, then 10 "
         "stiffnesses)"},
        {"a model followed by junk",
         "2\r\n1\r\n1\r\n1\r\n1\r\n\r\n" + std::string(100000, 'j'),
         0,
         {},
         {},
         "The model file holds 6 lines after its storey count of 2, which calls for 4 (2 masses, then 2 "
         "stiffnesses)"},
        {"an empty line moving the values down",
         "2\r\n1\r\n\r\n1\r\n1\r\n1\r\n",
         0,
         {},
         {},
         "The model file holds 5 lines after its storey count of 2, which calls for 4 (2 masses, then 2 "
         "stiffnesses)"},
        {"a value longer than 4096",
         "2\r\n1\r\n1\r\n" + longText + "\r\n1\r\n",
         0,
         {},
         {},
         "Line 4 of the model file \"" + path + "\" has 5000 characters; a line holds at most 4096"},
        {"a count line longer than 4096",
         std::string(4096, ' ') + "2\r\n1\r\n1\r\n1\r\n1\r\n",
         0,
         {},
         {},
         "Line 1 of the model file \"" + path + "\" has 4097 characters; a line holds at most 4096"},
        {"empty file", "", 0, {}, {}, "'' is not a valid integer value"},
        {"count followed by a blank", "2 \r\n1\r\n", 0, {}, {}, "'2 ' is not a valid integer value"},
        {"count written as a real", "2.0\r\n", 0, {}, {}, "'2.0' is not a valid integer value"},
        {"count 1",
         "1\r\n5\r\n6\r\n",
         0,
         {},
         {},
         "The model file holds a storey count of 1; a model has 2 to 20 storeys"},
        {"count 25",
         "25\r\n",
         0,
         {},
         {},
         "The model file holds a storey count of 25; a model has 2 to 20 storeys"},
        {"count 21 in hexadecimal",
         "$15\r\n",
         0,
         {},
         {},
         "The model file holds a storey count of 21; a model has 2 to 20 storeys"},
        {"negative count",
         "-3\r\n",
         0,
         {},
         {},
         "The model file holds a storey count of -3; a model has 2 to 20 storeys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.bytes);
        LineList lines;
        LineList loaded;
        loaded.LoadFromFile(path);
        if (c.storeys == 0) {
            try {
                LoadModel(path, lines);
                ADD_FAILURE() << "expected an error";
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
            // The list holds the file all the same.
            EXPECT_EQ(lines.Lines(), loaded.Lines());
            continue;
        }
        const ModelTexts model = LoadModel(path, lines);
        EXPECT_EQ(model.Storeys(), c.storeys);
        EXPECT_EQ(model.mass, c.mass);
        EXPECT_EQ(model.stiff, c.stiff);
    }
}

// --- Result file --------------------------------------------------------------------------------------

std::string SavedResults(const AnalysisState& s, char separator) {
    ScratchFolder folder;
    const std::string path = folder / "results.out";
    LineList lines;
    SaveResults(path, lines, s, separator);
    return ReadBytes(path);
}

TEST(ResultFileTest, TwoUnitStoreysWithEitherSeparator) {
    const ModelTexts unit{{"1", "1"}, {"1", "1"}};
    AnalysisState s;
    test::RunAll(s, unit);
    EXPECT_EQ(SavedResults(s, '.'), test::kUnitTwoStoreyResults);
    EXPECT_EQ(SavedResults(s, ','), "Period\r\n"
                                    "10,1664074 3,8832221 \r\n"
                                    "Mode\r\n"
                                    "0,6180340 1,0000000 \r\n"
                                    "1,0000000 -0,6180340 \r\n");
}

TEST(ResultFileTest, TheExampleHasAPeriodLineAndOneLinePerStorey) {
    AnalysisState s;
    test::RunAll(s, DefaultModel);
    LineList lines;
    lines.LoadFromText(SavedResults(s, '.'));
    ASSERT_EQ(lines.Count(), 15);
    EXPECT_EQ(lines.Get(0), "Period");
    EXPECT_EQ(lines.Get(1).rfind("1.4076079 0.4771416 0.2897551 ", 0), 0u) << lines.Get(1);
    EXPECT_EQ(lines.Get(2), "Mode");
    EXPECT_EQ(lines.Get(3).rfind("0.0716895 ", 0), 0u) << lines.Get(3);
    EXPECT_EQ(lines.Get(14).rfind("1.0000000 ", 0), 0u) << lines.Get(14);
    for (int i = 1; i < 15; ++i) {
        if (i == 2)
            continue;
        SCOPED_TRACE(i);
        const std::string& line = lines.Lines()[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 12);
        EXPECT_EQ(line.back(), ' ');
    }
}

TEST(ResultFileTest, WritesTheLastCompleteCalculationWhateverTheStoreyCountSays) {
    AnalysisState s;
    test::RunAll(s, ModelTexts{{"1", "1"}, {"1", "1"}});
    for (int storeys : {3, 20, 0}) {
        SCOPED_TRACE(storeys);
        s.StoreyCount = storeys; // the spin box stepped after the calculation
        EXPECT_EQ(SavedResults(s, '.'), test::kUnitTwoStoreyResults);
    }

    AnalysisState example;
    test::RunAll(example, DefaultModel);
    example.StoreyCount = 2;
    LineList lines;
    lines.LoadFromText(SavedResults(example, '.'));
    EXPECT_EQ(lines.Count(), 15);
}

TEST(ResultFileTest, RefusesWithoutACompleteCalculation) {
    ScratchFolder folder;
    const std::string path = folder / "results.out";

    AnalysisState never; // no calculation yet
    never.StoreyCount = 12;

    AnalysisState failed; // a good calculation, then one that fails after resizing
    test::RunAll(failed, ModelTexts{{"1", "1"}, {"1", "1"}});
    WriteBytes(path, "older results\r\n");
    EXPECT_THROW(test::RunAll(failed, ModelTexts{{"-1", "-1"}, {"1", "1"}}), Error);

    AnalysisState tampered; // claims results its matrices do not hold
    tampered.CompletedStoreys = 5;

    for (const AnalysisState* s : {&never, &failed, &tampered}) {
        LineList lines;
        lines.Append("kept");
        try {
            SaveResults(path, lines, *s, '.');
            ADD_FAILURE() << "expected a refusal";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "There are no complete results to save; run Calc first");
        }
        EXPECT_EQ(lines.Lines(), std::vector<std::string>{"kept"});
        EXPECT_EQ(ReadBytes(path), "older results\r\n");
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"results.out"});
}

} // namespace
} // namespace modeshape
