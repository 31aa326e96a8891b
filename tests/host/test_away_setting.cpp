// The away threshold as given on the command line and kept in the settings file.
#include "AwaySetting.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace horavel::host;

namespace horavel::test {
namespace {

// Checks the away threshold from its text form to the file that keeps it. parseAwayAfter takes the
// command line's text, writeAwayAfter changes the setting in a file, awayAfterIn reads it out of
// file contents, and AwaySettingFile follows a file that changes while it is watched. An empty
// optional stands for off throughout. The file tests work in a TempDir.
TEST(AwaySetting, MinutesAreWholeFromOneToADayOrOff)
{
    struct Case {
        const char* text;
        bool valid;
        std::optional<int> minutes;
    };
    const Case cases[] = {
        {"off", true, std::nullopt}, {"1", true, 1},     {"15", true, 15},
        {"1440", true, 1440},        {"0", false, {}},   {"1441", false, {}},
        {"-5", false, {}},           {"1.5", false, {}}, {"", false, {}},
        {"15m", false, {}},          {"OFF", false, {}}, {" 15", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        // Starts at a value no case expects, so "off" passes only if the parser really clears it.
        std::optional<int> minutes = 99;
        ASSERT_EQ(parseAwayAfter(c.text, minutes, &why), c.valid);
        if (c.valid)
            EXPECT_EQ(minutes, c.minutes);
        else
            EXPECT_NE(why.find("minutes"), std::string::npos) << why;
    }
}

TEST(AwaySetting, WrittenIntoItsOwnFolderKeepingOtherLinesAndReadBack)
{
    TempDir dir;
    const std::string path = (dir.path / "config/horavel/horavel.conf").string();
    std::string why;
    // Neither folder exists yet, so the write has to make both.
    ASSERT_TRUE(writeAwayAfter(path, 20, &why)) << why;
    EXPECT_EQ(dir.read("config/horavel/horavel.conf"), "away-after=20\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir.path / "config/horavel").c_str(), &info), 0);
    // The mask leaves the permission bits: the folder is open to its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The setting is replaced in its place, and the comment and the unknown key survive.
    dir.write("config/horavel/horavel.conf", "# mine\nother=1\naway-after=5\n");
    ASSERT_TRUE(writeAwayAfter(path, std::nullopt, &why)) << why;
    EXPECT_EQ(dir.read("config/horavel/horavel.conf"), "# mine\nother=1\naway-after=off\n");
    EXPECT_EQ(awayAfterIn("away-after=7\r\nx=y\n"), 7);
    EXPECT_EQ(awayAfterIn("away-after=7\naway-after=banana\n"), 7) << "a wrong line is passed over";
    // Zero is out of range here too, so the line counts as no setting.
    EXPECT_EQ(awayAfterIn("away-after=0"), std::nullopt);
    EXPECT_EQ(awayAfterIn(""), std::nullopt);
}

TEST(AwaySetting, AFolderThatCannotBeMadeIsSaid)
{
    TempDir dir;
    // A plain file stands where a folder is needed, so making the path below it must fail.
    dir.write("file", "x");
    std::string why;
    EXPECT_FALSE(writeAwayAfter((dir.path / "file/horavel/horavel.conf").string(), 5, &why));
    EXPECT_NE(why.find("cannot make the folder"), std::string::npos) << why;
    EXPECT_FALSE(writeAwayAfter("", 5, &why));
}

TEST(AwaySetting, ARunningHoravelSeesEveryChangeOfTheFile)
{
    TempDir dir;
    const std::string path = (dir.path / "horavel.conf").string();
    // Made before the file exists, so the same object must notice it appear, change and vanish.
    AwaySettingFile file(path);
    EXPECT_EQ(file.minutes(), std::nullopt) << "no file: off";
    ASSERT_TRUE(writeAwayAfter(path, 10, nullptr));
    EXPECT_EQ(file.minutes(), 10);
    // Same size, replaced by a rename: another inode.
    ASSERT_TRUE(writeAwayAfter(path, 30, nullptr));
    EXPECT_EQ(file.minutes(), 30);
    std::filesystem::remove(path);
    EXPECT_EQ(file.minutes(), std::nullopt);
}

} // namespace
} // namespace horavel::test
