#include "CCommandBridge.h"
#include "CDataFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace horavel::test {
namespace {

TEST(StartupHandOver, ByFileContent)
{
    // Longer than a few of the pieces a file is read in, and not a whole number of them.
    std::string large = "input=";
    while (large.size() < 3 * CDataFile::kPieceSize + 1000)
        large += "Project " + std::to_string(large.size()) + '\x80';
    struct Case {
        const char* label;
        bool exists;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"missing file", false, "", "input=void"},
        {"empty store", true, "input=", "input=void"},
        {"any six bytes", true, "abcdef", "input=void"},
        {"five bytes", true, "abcde", "abcde"},
        {"seven bytes", true, "abcdefg", "abcdefg"},
        {"empty file", true, "", ""},
        {"zero byte ends the text", true, std::string("input=ab\0cd", 11), "input=ab"},
        {"payload as written", true, "input=A\x80\xE9", "input=A\x80\xE9"},
        // Large files are read a piece at a time.
        {"many pieces", true, large, large},
        {"zero byte in a later piece", true, large.substr(0, 150'000) + '\0' + large,
         large.substr(0, 150'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ScopedCwd cwd(dir.path);
        if (c.exists)
            dir.write("data.tlg", c.bytes);
        CCommandBridge bridge(nullptr);
        EXPECT_EQ(bridge.StartupText(), c.expected);
    }
}

TEST(CommandBridge, EveryNameButExportWritesTheDataFile)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    int asked = 0;
    CCommandBridge bridge([&] {
        ++asked;
        return std::optional<std::string>();
    });
    for (const char* name : {"flush", "Export", "EXPORT", "export ", "", "anything"}) {
        const std::string arg = std::string("input=") + name;
        bridge.OnFSCommand(name, arg);
        EXPECT_EQ(dir.read("data.tlg"), arg) << name;
    }
    EXPECT_EQ(asked, 0);
    bridge.OnFSCommand("flush", std::string("input=a\0b", 9));
    EXPECT_EQ(dir.read("data.tlg"), "input=a");
    bridge.OnFSCommand("flush", "");
    EXPECT_EQ(dir.read("data.tlg"), "");
    bridge.OnFSCommand("flush", "input=");
    EXPECT_EQ(bridge.StartupText(), "input=void");
}

TEST(CommandBridge, ExportWritesTheChosenFileOnly)
{
    TempDir dir, other;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=keep");
    std::optional<std::string> answer = (other.path / "report.csv").string();
    CCommandBridge bridge([&] { return answer; });
    bridge.OnFSCommand("export", "\"a\"\r\n");
    EXPECT_EQ(other.read("report.csv"), "\"a\"\r\n");
    EXPECT_EQ(dir.read("data.tlg"), "input=keep");

    answer.reset(); // cancelled
    bridge.OnFSCommand("export", "changed");
    EXPECT_EQ(other.read("report.csv"), "\"a\"\r\n");
    EXPECT_EQ(dir.entries(), 1u);

    answer = std::string(600, 'x'); // does not fit the path buffer
    bridge.OnFSCommand("export", "changed");
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(CommandBridge, DataFileStaysInTheStartDirectory)
{
    TempDir start, elsewhere;
    ScopedCwd cwd(start.path);
    CCommandBridge bridge(nullptr);
    {
        ScopedCwd moved(elsewhere.path);
        bridge.OnFSCommand("flush", "input=x");
        EXPECT_EQ(bridge.StartupText(), "input=x");
    }
    EXPECT_EQ(start.read("data.tlg"), "input=x");
    EXPECT_EQ(elsewhere.entries(), 0u);
}

TEST(CommandBridge, FirstSaveKeepsTheStartUpFileAsBackup)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=three projects");
    dir.write("data.tlg.bak", "input=from an older run");
    {
        CCommandBridge bridge(nullptr);
        EXPECT_EQ(bridge.OnFSCommand("flush", "input=first save"), DF_OK);
        EXPECT_EQ(bridge.OnFSCommand("flush", "input=second save"), DF_OK);
        EXPECT_EQ(dir.read("data.tlg"), "input=second save");
        EXPECT_EQ(dir.read("data.tlg.bak"), "input=three projects");
    }
    // The next run keeps what this one left.
    CCommandBridge next(nullptr);
    EXPECT_EQ(next.OnFSCommand("flush", "input=next run"), DF_OK);
    EXPECT_EQ(dir.read("data.tlg.bak"), "input=second save");
    EXPECT_EQ(dir.entries(), 2u);
}

TEST(CommandBridge, NoBackupWithoutAFileAndNoSaveWithoutABackup)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    {
        CCommandBridge bridge(nullptr);
        EXPECT_EQ(bridge.OnFSCommand("flush", "input=new"), DF_OK);
        EXPECT_FALSE(std::filesystem::exists(dir.path / "data.tlg.bak"));
    }
    // A backup name that cannot be replaced (a folder): the start-up file stays as it is.
    std::filesystem::create_directory(dir.path / "data.tlg.bak");
    dir.write("data.tlg.bak/x", "");
    CCommandBridge bridge(nullptr);
    EXPECT_EQ(bridge.OnFSCommand("flush", "input=changed"), DF_FAILED);
    EXPECT_EQ(dir.read("data.tlg"), "input=new");
    std::filesystem::remove_all(dir.path / "data.tlg.bak");
    EXPECT_EQ(bridge.OnFSCommand("flush", "input=changed"), DF_OK); // the next save tries again
    EXPECT_EQ(dir.read("data.tlg.bak"), "input=new");
    EXPECT_EQ(dir.read("data.tlg"), "input=changed");
}

TEST(CommandBridge, StartRemovesWhatACrashedSaveLeft)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=whole");
    dir.write(".data.tlg.4242.0.tmp", "input=wh");
    dir.write(".data.tlg.bak.4242.3.tmp", "input=whole");
    CCommandBridge bridge(nullptr);
    EXPECT_EQ(bridge.StartupText(), "input=whole");
    EXPECT_EQ(dir.entries(), 1u);
}

} // namespace
} // namespace horavel::test
