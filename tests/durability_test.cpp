// Deferred durability: saves of a batch, complete at once and made durable at its end.
#include "files/AtomicSave.h"
#include "files/Durability.h"
#include "files/LineList.h"
#include "files/TemporaryFile.h"
#include "files_support.h"
#include "numeric/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// --- Saves named once they are durable ----------------------------------------------------------------

TEST(DurabilityBatchTest, ATicketIsDurableOnlyAfterASyncBegunLater) {
    ScratchFolder folder;
    DurabilityBatch batch(std::chrono::milliseconds(0));
    SaveFileAtomically(folder / "a.out", "a", &batch);
    const std::uint64_t first = batch.Ticket();
    EXPECT_FALSE(batch.Durable(first));
    batch.Sync();
    EXPECT_TRUE(batch.Durable(first));
    const std::uint64_t second = batch.Ticket();
    EXPECT_FALSE(batch.Durable(second));
    batch.Sync();
    EXPECT_TRUE(batch.Durable(second));
    batch.SyncAll();
}

TEST(DurabilityBatchTest, WaitingForATicketEndsWithItDurableWithOrWithoutTheWriteBackThread) {
    for (const std::chrono::milliseconds interval :
         {std::chrono::milliseconds(0), std::chrono::milliseconds(100)}) {
        SCOPED_TRACE(interval.count());
        ScratchFolder folder;
        DurabilityBatch batch(interval);
        for (int round = 0; round < 3; ++round) {
            SaveFileAtomically(folder / ("a" + std::to_string(round) + ".out"), "a", &batch);
            const std::uint64_t ticket = batch.Ticket();
            batch.WaitDurable(ticket);
            EXPECT_TRUE(batch.Durable(ticket));
        }
        batch.SyncAll();
    }
}

TEST(DurabilityBatchTest, ALaterSaveIsSeenOnlyWhenCompletedAndWhole) {
    ScratchFolder folder;
    const std::string replaced = folder / "old.out", created = folder / "new.out";
    WriteBytes(replaced, "older\r\n");
    ::chmod(replaced.c_str(), 0640);
    DurabilityBatch batch(std::chrono::milliseconds(0));
    std::optional<PendingSave> replacement = SaveFileLater(replaced, "newer\r\n", batch);
    std::optional<PendingSave> creation = SaveFileLater(created, "new\r\n", batch);
    ASSERT_TRUE(replacement && creation);
    EXPECT_TRUE(replacement->Replaces());
    EXPECT_FALSE(creation->Replaces());
    // Until completed, a reader sees the old file and no new one; the replacement's temporary is there.
    EXPECT_EQ(ReadBytes(replaced), "older\r\n");
    EXPECT_EQ(folder.Names().size(), 2u);
    EXPECT_EQ(folder.Names().count("new.out"), 0u);
    batch.Sync();
    EXPECT_TRUE(batch.Durable(replacement->Ticket()) && batch.Durable(creation->Ticket()));
    // The replaced file is swapped out, not removed: its old bytes lie under the name returned.
    const std::string old = replacement->Complete();
    EXPECT_EQ(creation->Complete(), "");
    ASSERT_EQ(old.rfind(folder / ".old.out.tmp-", 0), 0u) << old;
    EXPECT_EQ(ReadBytes(old), "older\r\n");
    ::unlink(old.c_str());
    EXPECT_EQ(ReadBytes(replaced), "newer\r\n");
    EXPECT_EQ(ReadBytes(created), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(replaced.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old.out", "new.out"}));
    batch.SyncAll();
}

TEST(DurabilityBatchTest, AReplacementReusesASpareWholeWithTheModeOfTheFileItReplaces) {
    ScratchFolder folder;
    const std::string path = folder / "old.out";
    WriteBytes(path, "older\r\n");
    ::chmod(path.c_str(), 0640);
    const std::string spare = folder / ".other.out.tmp-abcd1234", gone = folder / ".gone.out.tmp-abcd1234";
    WriteBytes(spare, std::string(5000, 'x')); // longer than the new bytes, over more than one block
    ::chmod(spare.c_str(), 0600);
    SpareFiles spares;
    spares.Add(spare);
    spares.Add(gone); // removed by another run meanwhile: passed over
    DurabilityBatch batch(std::chrono::milliseconds(0));
    std::optional<PendingSave> replacement = SaveFileLater(path, "newer\r\n", batch, &spares);
    ASSERT_TRUE(replacement);
    batch.Sync();
    // The spare now holds the replaced file's bytes, under its own name.
    EXPECT_EQ(replacement->Complete(), spare);
    EXPECT_EQ(ReadBytes(path), "newer\r\n");
    EXPECT_EQ(ReadBytes(spare), "older\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old.out", ".other.out.tmp-abcd1234"}));
    // With none left, a replacement makes its temporary anew.
    TemporaryFile none;
    EXPECT_FALSE(spares.Take(path, none));
    EXPECT_TRUE(spares.TakeAll().empty());
    batch.SyncAll();
}

TEST(DurabilityBatchTest, ASpareIsTheLongestNotLongerThanTheNewBytesElseTheShortest) {
    ScratchFolder folder;
    const std::string target = folder / "m.out";
    SpareFiles spares;
    for (const std::size_t size : {100u, 3000u, 9000u, 5000u}) {
        const std::string spare = folder / (".s" + std::to_string(size) + ".out.tmp-abcd1234");
        WriteBytes(spare, std::string(size, 'x'));
        spares.Add(spare);
    }
    // Cutting a spare is what costs; writing past its end does not.
    for (const auto& [wanted, taken] : std::vector<std::pair<std::size_t, std::size_t>>{
             {4000, 3000}, {50, 100}, {9000, 9000}, {20000, 5000}}) {
        SCOPED_TRACE(wanted);
        TemporaryFile spare;
        ASSERT_TRUE(spares.Take(target, spare, wanted));
        EXPECT_EQ(spare.path, folder / (".s" + std::to_string(taken) + ".out.tmp-abcd1234"));
        EXPECT_EQ(spare.st.st_size, static_cast<off_t>(taken));
    }
    TemporaryFile none;
    EXPECT_FALSE(spares.Take(target, none, 1));
}

TEST(DurabilityBatchTest, ALaterSaveDroppedLeavesNothingAndOneWhoseNameWasTakenReplacesIt) {
    ScratchFolder folder;
    WriteBytes(folder / "old.out", "older\r\n");
    DurabilityBatch batch(std::chrono::milliseconds(0));
    {
        std::optional<PendingSave> dropped = SaveFileLater(folder / "old.out", "newer\r\n", batch);
        std::optional<PendingSave> droppedNew = SaveFileLater(folder / "new.out", "new\r\n", batch);
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"old.out"});
    EXPECT_EQ(ReadBytes(folder / "old.out"), "older\r\n");
    // Another program makes the file meanwhile: completing replaces it whole, as saving would.
    std::optional<PendingSave> late = SaveFileLater(folder / "new.out", "ours\r\n", batch);
    ASSERT_TRUE(late);
    WriteBytes(folder / "new.out", "theirs\r\n");
    batch.Sync();
    late->Complete();
    EXPECT_EQ(ReadBytes(folder / "new.out"), "ours\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old.out", "new.out"}));
    batch.SyncAll();
}

TEST(DurabilityBatchTest, ALaterSaveWhoseFolderHasGoneFailsAndKeepsTheOldFile) {
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "sub");
    const std::string path = folder / "sub/old.out";
    WriteBytes(path, "older\r\n");
    DurabilityBatch batch(std::chrono::milliseconds(0));
    std::optional<PendingSave> replacement = SaveFileLater(path, "newer\r\n", batch);
    ASSERT_TRUE(replacement);
    fs::rename(folder.Path() / "sub", folder.Path() / "moved");
    try {
        replacement->Complete();
        ADD_FAILURE() << "expected the save to fail";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path + "\". " + Message(ENOENT));
    }
    EXPECT_EQ(ReadBytes(folder / "moved/old.out"), "older\r\n");
    // The temporary went with the folder; once the run is over (the batch watches the file system
    // through it), a later run removes it.
    batch.SyncAll();
    EXPECT_EQ(RemoveStaleTemporaries(folder / "moved", {"old.out"}), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "moved"), fs::directory_iterator()), 1);
}

} // namespace
} // namespace modeshape::test
