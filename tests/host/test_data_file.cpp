#include "CDataFile.h"
#include "TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace horavel::test {
namespace {

TEST(DataFile, QueryAndReadWhole)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    std::uint32_t size = 99;
    EXPECT_EQ(CDataFile().QuerySize("data.tlg", size), DF_NO_FILE);
    dir.write("data.tlg", "input=abc");
    ASSERT_EQ(CDataFile().QuerySize("data.tlg", size), DF_OK);
    EXPECT_EQ(size, 9u);
    char buf[16] = {};
    EXPECT_EQ(CDataFile().ReadWhole("data.tlg", buf, 9), DF_OK);
    EXPECT_EQ(std::string(buf, 9), "input=abc");
    std::uint32_t read = 0;
    EXPECT_EQ(CDataFile().ReadWhole("data.tlg", buf, 12, &read), DF_SHORT_READ);
    EXPECT_EQ(read, 9u);
    EXPECT_EQ(CDataFile().ReadWhole("missing.tlg", buf, 1), DF_NO_FILE);
}

TEST(DataFile, WriteWholeReplacesAndLeavesNoTemporaryFile)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", std::string(1000, 'x'));
    EXPECT_EQ(CDataFile().WriteWhole("data.tlg", "input=", 6), DF_OK);
    EXPECT_EQ(dir.read("data.tlg"), "input=");
    EXPECT_EQ(CDataFile().WriteWhole("data.tlg", "", 0), DF_OK);
    EXPECT_EQ(dir.read("data.tlg"), "");
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(DataFile, ReadOnlyFileIsLeftWhole)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=old");
    std::filesystem::permissions(dir.path / "data.tlg", std::filesystem::perms::owner_read);
    EXPECT_EQ(CDataFile().WriteWhole("data.tlg", "input=new", 9), DF_FAILED);
    EXPECT_EQ(dir.read("data.tlg"), "input=old");
    EXPECT_EQ(dir.entries(), 1u);
    // Writable again: the next save goes through.
    std::filesystem::permissions(dir.path / "data.tlg", std::filesystem::perms::owner_all);
    EXPECT_EQ(CDataFile().WriteWhole("data.tlg", "input=new", 9), DF_OK);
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

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        const int r = CDataFile().WriteWhole("data.tlg", big.data(), static_cast<std::uint32_t>(big.size()));
        _exit(r == DF_FAILED ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.read("data.tlg"), old);
    EXPECT_EQ(dir.entries(), 1u);

    EXPECT_EQ(CDataFile().WriteWhole("data.tlg", big.data(), static_cast<std::uint32_t>(big.size())), DF_OK);
    EXPECT_EQ(dir.read("data.tlg"), big);
}

TEST(DataFile, UnwritableFolderFailsQuietly)
{
    // Nobody, root included, may create files in /proc.
    EXPECT_EQ(CDataFile().WriteWhole("/proc/horavel-data.tlg", "a", 1), DF_FAILED);
}

TEST(DataFile, MissingFolderFails)
{
    EXPECT_EQ(CDataFile().WriteWhole("/nonexistent-horavel/x/data.tlg", "a", 1), DF_FAILED);
}

} // namespace
} // namespace horavel::test
