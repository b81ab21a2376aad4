// Saving atomically: a file replaced whole or not at all, keeping what makes it that file.
#include "TestModels.h"
#include "files/AtomicSave.h"
#include "files/Durability.h"
#include "files/LineList.h"
#include "files/ModelFile.h"
#include "files_support.h"
#include "numeric/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace modeshape::test {
namespace {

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

} // namespace
} // namespace modeshape::test
