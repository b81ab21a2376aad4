// Deferred durability: saves of a batch, complete at once and made durable at its end.
#include "files/AtomicSave.h"
#include "files/Durability.h"
#include "files/LineList.h"
#include "files_support.h"
#include "numeric/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace modeshape::test {
namespace {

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

} // namespace
} // namespace modeshape::test
