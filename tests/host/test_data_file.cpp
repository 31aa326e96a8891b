/*
 * Runs DataFile's operations on real files and checks both the returned status and what is left on
 * disk. Apart from the two tests of unusable absolute paths, each works in a temporary folder made
 * the current one, so the bare name data.tlg leads there. The usual path is to set up a file, link
 * or other node, call DataFile, then read the bytes back and count the folder's entries, which
 * shows up a forgotten temporary file. Cases that change process limits or might block run in a
 * forked child, whose exit code carries the verdict back to the parent.
 */
#include "DataFile.h"
#include "TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace horavel::host;

namespace horavel::test {
namespace {

TEST(DataFile, QueryAndReadWhole)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    std::uint64_t size = 99;
    EXPECT_EQ(DataFile().querySize("data.tlg", size).status, FileStatus::NoFile);
    dir.write("data.tlg", "input=abc");
    ASSERT_EQ(DataFile().querySize("data.tlg", size).status, FileStatus::Ok);
    EXPECT_EQ(size, 9u);
    char buf[16] = {};
    EXPECT_EQ(DataFile().readWhole("data.tlg", buf, 9).status, FileStatus::Ok);
    EXPECT_EQ(std::string(buf, 9), "input=abc");
    std::uint32_t read = 0;
    // Twelve bytes are asked of a nine-byte file: the result is ShortRead rather than Ok, and the
    // count tells how many bytes of the buffer were filled.
    EXPECT_EQ(DataFile().readWhole("data.tlg", buf, 12, &read).status, FileStatus::ShortRead);
    EXPECT_EQ(read, 9u);
    EXPECT_EQ(DataFile().readWhole("missing.tlg", buf, 1).status, FileStatus::NoFile);
}

TEST(DataFile, WriteWholeReplacesAndLeavesNoTemporaryFile)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    // The old content is much longer than the new, 1000 bytes against 6, so a write over it
    // without truncation would leave a tail of x behind.
    dir.write("data.tlg", std::string(1000, 'x'));
    EXPECT_EQ(DataFile().writeWhole("data.tlg", "input=", 6).status, FileStatus::Ok);
    EXPECT_EQ(dir.read("data.tlg"), "input=");
    EXPECT_EQ(DataFile().writeWhole("data.tlg", "", 0).status, FileStatus::Ok);
    EXPECT_EQ(dir.read("data.tlg"), "");
    // One entry means data.tlg alone; a temporary file left by either write would make it more.
    EXPECT_EQ(dir.entries(), 1u);
}

// Large contents may go to the disk without the page cache, whole pages at a time from
// memory that begins on a page boundary: every byte must arrive in its place, whatever
// the size's remainder and wherever the memory begins.
TEST(DataFile, LargeContentArrivesWholeWhateverItsSizeAndAddress)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kLarge = 1u << 20;
    // Must hold the largest case at the larger offset: 1 MiB plus three pages plus one byte, so
    // four spare pages are enough.
    constexpr std::size_t kRoom = kLarge + 4 * kPage;
    // Memory from the aligned operator new must go back through the delete of the same alignment,
    // hence the custom deleter.
    const std::unique_ptr<char, void (*)(char*)> room(
        static_cast<char*>(::operator new (kRoom, std::align_val_t{kPage})),
        [](char* p) { ::operator delete (p, std::align_val_t{kPage}); });
    // The pattern repeats every 251 bytes, which does not divide the page size: 4096 leaves a
    // remainder of 80. A page written in the wrong place therefore differs from the right one
    // instead of matching by chance.
    for (std::size_t i = 0; i < kRoom; ++i)
        room.get()[i] = static_cast<char>(i * 131 % 251);
    // Longer than any content written below, so the first write must also get rid of an old tail.
    dir.write("data.tlg", std::string(kRoom + 12345, 'x'));
    // Against a 4096-byte page these sizes leave remainders of 4095, 0, 1, 4095 and 0, on both
    // sides of 1 MiB. Offset 0 starts on a page boundary and offset 1 just past one.
    for (const std::size_t size : {kLarge - 1, kLarge, kLarge + 1, kLarge + kPage - 1, kLarge + 3 * kPage})
        for (const std::size_t offset : {std::size_t{0}, std::size_t{1}}) {
            SCOPED_TRACE(std::to_string(size) + " bytes from offset " + std::to_string(offset));
            const char* data = room.get() + offset;
            ASSERT_EQ(DataFile().writeWhole("data.tlg", data, static_cast<std::uint32_t>(size)).status,
                      FileStatus::Ok);
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings of about a
            // megabyte on failure.
            EXPECT_TRUE(dir.read("data.tlg") == std::string(data, size));
            EXPECT_EQ(dir.entries(), 1u);
        }
}

TEST(DataFile, ReadOnlyFileIsLeftWhole)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=old");
    // The folder stays writable, so a rename over the file would still be allowed by the system.
    // The Failed expected below means the file's own permission has to count as well.
    std::filesystem::permissions(dir.path / "data.tlg", std::filesystem::perms::owner_read);
    EXPECT_EQ(DataFile().writeWhole("data.tlg", "input=new", 9).status, FileStatus::Failed);
    EXPECT_EQ(dir.read("data.tlg"), "input=old");
    EXPECT_EQ(dir.entries(), 1u);
    // Writable again: the next save goes through.
    std::filesystem::permissions(dir.path / "data.tlg", std::filesystem::perms::owner_all);
    EXPECT_EQ(DataFile().writeWhole("data.tlg", "input=new", 9).status, FileStatus::Ok);
    EXPECT_EQ(dir.read("data.tlg"), "input=new");
}

TEST(DataFile, FailedWriteKeepsTheOldFileAndTheNextWriteSucceeds)
{
    // A file-size limit makes the write fail halfway, like a full disk.
    TempDir dir;
    ScopedCwd cwd(dir.path);
    const std::string old = "input=" + std::string(500, 'o');
    dir.write("data.tlg", old);
    const std::string big(64 * 1024, 'n');

    // The limit is set in a child because it holds for the whole process, and a lowered hard limit
    // cannot be raised again without privilege. The parent stays unlimited for the second write.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write return EFBIG, which is the error checked below.
        std::signal(SIGXFSZ, SIG_IGN);
        // The content is 65536 bytes, so it breaks off after the first 4096.
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        const FileResult r =
            DataFile().writeWhole("data.tlg", big.data(), static_cast<std::uint32_t>(big.size()));
        // A failed expectation in the child would not reach the parent's test result, so the exit
        // code carries it. _exit also skips destructors, leaving the temporary folder to the
        // parent.
        _exit(r.status == FileStatus::Failed && r.error == EFBIG ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.read("data.tlg"), old);
    EXPECT_EQ(dir.entries(), 1u);

    EXPECT_EQ(DataFile().writeWhole("data.tlg", big.data(), static_cast<std::uint32_t>(big.size())).status,
              FileStatus::Ok);
    EXPECT_EQ(dir.read("data.tlg"), big);
}

TEST(DataFile, UnwritableFolderFailsQuietly)
{
    // Nobody, root included, may create files in /proc.
    EXPECT_EQ(DataFile().writeWhole("/proc/horavel-data.tlg", "a", 1).status, FileStatus::Failed);
}

TEST(DataFile, MissingFolderFails)
{
    // Missing folders are not created on the way; the write fails instead.
    EXPECT_EQ(DataFile().writeWhole("/nonexistent-horavel/x/data.tlg", "a", 1).status, FileStatus::Failed);
}

TEST(DataFile, SymbolicLinkIsWrittenThrough)
{
    // Relative and absolute links, and a chain of two.
    TempDir dir, elsewhere;
    ScopedCwd cwd(dir.path);
    std::filesystem::create_directory(dir.path / "sub");
    struct Case {
        const char* label;
        std::filesystem::path target;                           // where the data really lives
        std::vector<std::pair<std::string, std::string>> links; // name -> what it points to
    };
    // A relative target is resolved from the folder that holds the link. In the chain, data.tlg
    // leads to sub/mid.tlg, whose target end.tlg therefore means sub/end.tlg.
    const Case cases[] = {
        {"relative", dir.path / "sub" / "real.tlg", {{"data.tlg", "sub/real.tlg"}}},
        {"absolute", elsewhere.path / "real.tlg", {{"data.tlg", (elsewhere.path / "real.tlg").string()}}},
        {"chain", dir.path / "sub" / "end.tlg", {{"data.tlg", "sub/mid.tlg"}, {"sub/mid.tlg", "end.tlg"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(c.target, std::ios::binary) << "input=old";
        for (const auto& [name, to] : c.links)
            std::filesystem::create_symlink(to, dir.path / name);
        EXPECT_EQ(DataFile().writeWhole("data.tlg", "input=new", 9).status, FileStatus::Ok);
        // A rename onto the name data.tlg would have put a regular file in the link's place and
        // left the real file old.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "data.tlg"));
        std::ifstream in(c.target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "input=new");
        // Temporary files end in .tmp, so one left beside the real file would fail this check.
        for (const auto& entry : std::filesystem::directory_iterator(c.target.parent_path()))
            EXPECT_EQ(entry.path().extension(), ".tlg") << entry.path();
        // The next case creates data.tlg again, and create_symlink throws if the name is taken.
        for (const auto& [name, to] : c.links)
            std::filesystem::remove(dir.path / name);
        std::filesystem::remove(c.target);
    }
}

TEST(DataFile, NotARegularFileNeitherBlocksNorIsReplaced)
{
    struct Case {
        const char* label;
        bool fifo;
    };
    for (const Case c : {Case{"fifo", true}, Case{"folder", false}}) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ScopedCwd cwd(dir.path);
        if (c.fifo)
            ASSERT_EQ(::mkfifo("data.tlg", 0600), 0);
        else
            std::filesystem::create_directory(dir.path / "data.tlg");
        // In a child with a deadline, so that a blocking open fails the test instead of
        // hanging it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // If an open blocks, as it does by default on a fifo with no other end, SIGALRM kills
            // the child after five seconds. WIFEXITED is then false and the parent's check fails.
            alarm(5);
            std::uint64_t size = 0;
            char buf[4];
            const bool ok = DataFile().querySize("data.tlg", size).status == FileStatus::NoFile &&
                            DataFile().readWhole("data.tlg", buf, 4).status == FileStatus::NoFile &&
                            DataFile().writeWhole("data.tlg", "input=x", 7).status == FileStatus::Failed;
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        struct stat st {};
        ASSERT_EQ(::stat("data.tlg", &st), 0);
        // The node must still be of its first kind: a rename could have replaced the fifo with a
        // regular file.
        EXPECT_EQ(c.fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
        EXPECT_EQ(dir.entries(), 1u);
    }
}

// A read that finds no regular file says why itself: whatever errno held before (a
// locale's set-up leaves ENOENT behind) is not its reason.
TEST(DataFile, AReadThatFindsNoRegularFileSaysWhy)
{
    struct Case {
        const char* label;
        std::function<void(const TempDir&)> make;
        // Set before each call and different from the expected error in every case, so a result
        // that merely passed on the old errno would be caught.
        int staleErrno;
        int error;
    };
    const Case cases[] = {
        {"folder", [](const TempDir& d) { std::filesystem::create_directory(d.path / "data.tlg"); }, ENOENT,
         EISDIR},
        {"fifo", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d.path / "data.tlg").c_str(), 0600), 0); },
         ENOENT, EINVAL},
        {"device, through a link",
         [](const TempDir& d) { std::filesystem::create_symlink("/dev/null", d.path / "data.tlg"); }, ENOENT,
         EINVAL},
        {"missing", [](const TempDir&) {}, EISDIR, ENOENT},
        {"link to nothing",
         [](const TempDir& d) { std::filesystem::create_symlink("gone", d.path / "data.tlg"); }, EISDIR,
         ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ScopedCwd cwd(dir.path);
        c.make(dir);
        std::uint64_t size = 0;
        // Set after make, whose own system calls may change errno, and again before the second
        // call for the same reason.
        errno = c.staleErrno;
        EXPECT_EQ(DataFile().querySize("data.tlg", size), (FileResult{FileStatus::NoFile, c.error}));
        char buf[4];
        errno = c.staleErrno;
        EXPECT_EQ(DataFile().readWhole("data.tlg", buf, 4), (FileResult{FileStatus::NoFile, c.error}));
    }
}

TEST(DataFile, KeepBackupLinksTheFileAndReplacesAnOlderBackup)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    EXPECT_EQ(DataFile().keepBackup("data.tlg", "data.tlg.bak").status, FileStatus::NoFile);
    EXPECT_EQ(dir.entries(), 0u);
    dir.write("data.tlg", "input=first");
    dir.write("data.tlg.bak", "input=older");
    // No read permission is needed for a hard link.
    std::filesystem::permissions(dir.path / "data.tlg", std::filesystem::perms::owner_write);
    ASSERT_EQ(DataFile().keepBackup("data.tlg", "data.tlg.bak").status, FileStatus::Ok);
    struct stat file {
    }, backup{};
    ASSERT_EQ(::stat("data.tlg", &file), 0);
    ASSERT_EQ(::stat("data.tlg.bak", &backup), 0);
    // The same inode shows that the backup is a second name for the file, not a copy, and that the
    // older backup has been replaced.
    EXPECT_EQ(file.st_ino, backup.st_ino);
    // Kept again while it is still the same file: nothing is left behind.
    ASSERT_EQ(DataFile().keepBackup("data.tlg", "data.tlg.bak").status, FileStatus::Ok);
    // Renaming one hard link over another of the same file does nothing and leaves both names. A
    // link first made under a temporary name would thus survive as a third entry unless removed.
    EXPECT_EQ(dir.entries(), 2u);
    // Reading needs the permission back. It belongs to the inode, so changing it through data.tlg
    // also opens data.tlg.bak.
    std::filesystem::permissions(dir.path / "data.tlg", std::filesystem::perms::owner_all);
    EXPECT_EQ(dir.read("data.tlg.bak"), "input=first");
}

TEST(DataFile, KeepBackupCopiesAcrossFileSystems)
{
    // A data file linked to another file system cannot be hard-linked beside the link.
    TempDir dir;
    ScopedCwd cwd(dir.path);
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
    // folder's final name is read from it afterwards.
    std::string tmpl = "/dev/shm/horavel-XXXXXX";
    if (!std::filesystem::exists("/dev/shm") || !mkdtemp(tmpl.data()))
        GTEST_SKIP() << "no /dev/shm";
    const std::filesystem::path other(tmpl);
    struct stat a {
    }, b{};
    ::stat(dir.path.c_str(), &a);
    ::stat(other.c_str(), &b);
    if (a.st_dev == b.st_dev) {
        std::filesystem::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    std::ofstream(other / "real.tlg", std::ios::binary) << "input=kept";
    std::filesystem::permissions(other / "real.tlg",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(other / "real.tlg", dir.path / "data.tlg");
    EXPECT_EQ(DataFile().keepBackup("data.tlg", "data.tlg.bak").status, FileStatus::Ok);
    EXPECT_EQ(dir.read("data.tlg.bak"), "input=kept");
    // The backup must hold the content itself; a second link would follow later changes of the
    // real file.
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path / "data.tlg.bak"));
    EXPECT_EQ(std::filesystem::status(dir.path / "data.tlg.bak").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(dir.entries(), 2u);
    // This folder is not a TempDir, so it is removed by hand, here and before the second skip.
    std::filesystem::remove_all(other);
}

TEST(DataFile, StaleTemporariesGoAtStart)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    // The form is a dot, the data file's name, two numbers and .tmp. Process 1 is always running,
    // yet its file goes too: here the name alone decides.
    const std::vector<std::string> stale = {".data.tlg.12345.0.tmp", ".data.tlg.1.99.tmp"};
    // Near misses: a letter where the first number belongs, only one number, another data file's
    // name, and no leading dot.
    const std::vector<std::string> kept = {"data.tlg",        "other.tmp",          ".data.tlg.x.0.tmp",
                                           ".data.tlg.1.tmp", ".other.tlg.1.0.tmp", "data.tlg.1.0.tmp"};
    for (const auto& name : stale)
        dir.write(name, "partial");
    for (const auto& name : kept)
        dir.write(name, "keep");
    DataFile().removeStaleTemporaries("data.tlg");
    for (const auto& name : stale)
        EXPECT_FALSE(std::filesystem::exists(dir.path / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(std::filesystem::exists(dir.path / name)) << name;
}

TEST(DataFile, StaleTemporariesBehindALinkGoOnlyWhenTheirWriterEnded)
{
    TempDir dir, elsewhere;
    ScopedCwd cwd(dir.path);
    elsewhere.write("real.tlg", "input=x");
    std::filesystem::create_symlink(elsewhere.path / "real.tlg", dir.path / "data.tlg");
    // A child that has ended, and this very process, which is alive.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child still holds its process id and would look alive.
    waitpid(child, nullptr, 0);
    // Temporaries carry the name of the file the link leads to and lie beside it, so neither the
    // prefix nor the folder is that of data.tlg.
    const std::string ended = ".real.tlg." + std::to_string(child) + ".0.tmp";
    const std::string alive = ".real.tlg." + std::to_string(getpid()) + ".0.tmp";
    elsewhere.write(ended, "partial");
    elsewhere.write(alive, "in progress");
    // The same call as in the previous test, but behind a link the process id in the name decides.
    DataFile().removeStaleTemporaries("data.tlg");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path / ended));
    EXPECT_TRUE(std::filesystem::exists(elsewhere.path / alive));
}

} // namespace
} // namespace horavel::test

namespace horavel::test {
namespace {

// Without the folder's lock another process may be saving here: only the temporaries of
// processes that have ended go.
TEST(DataFile, WithoutTheFolderLockOnlyTemporariesOfEndedWritersGo)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    const std::string ended = ".data.tlg." + std::to_string(child) + ".0.tmp";
    const std::string alive = ".data.tlg." + std::to_string(getpid()) + ".0.tmp";
    dir.write(ended, "partial");
    dir.write(alive, "in progress");
    // With false, the process id decides in the current folder too; by default both files would
    // go, since both names fit the form.
    DataFile().removeStaleTemporaries("data.tlg", false);
    EXPECT_FALSE(std::filesystem::exists(dir.path / ended));
    EXPECT_TRUE(std::filesystem::exists(dir.path / alive));
}

// A failure says why, for the log and the user's notice.
TEST(DataFile, AFailureKeepsItsReason)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    EXPECT_EQ(DataFile().writeWhole("no/such/folder/data.tlg", "x", 1),
              (FileResult{FileStatus::Failed, ENOENT}));
    std::filesystem::create_directory(dir.path / "data.tlg");
    const FileResult folder = DataFile().writeWhole("data.tlg", "x", 1);
    EXPECT_EQ(folder.status, FileStatus::Failed);
    // Only a reason is required, not a particular one, as the next check compares the text with
    // whatever error was reported.
    EXPECT_NE(folder.error, 0);
    // In words: the system's, or another program's doing, never "Success".
    EXPECT_EQ(reasonOf(folder), std::strerror(folder.error));
    // No system call failed here, so error is 0 and the text has to come from the status.
    EXPECT_EQ(reasonOf({FileStatus::Changed, 0}), "another program changed it meanwhile");
}

} // namespace
} // namespace horavel::test
