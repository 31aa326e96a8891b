/*
 * Checks how a command line becomes an action, a folder, values and an error text, what the help
 * text has to mention, and how the current folder is entered. A table of command lines runs
 * through parseCommandLine, which gets the program name in front as main would; a second test
 * looks at the values that come with the commands for a running Horavel. The parsing tests touch
 * no files, so the folders they name need not exist. The last test does change the current folder,
 * which the whole process shares, so its steps build on each other and it holds a ScopedCwd
 * throughout.
 */
#include "CommandLine.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace horavel::host;

namespace horavel::test {
namespace {

using Action = CommandLine::Action;

// One command line without the program name, and what parsing it must give. Rows leave out the
// last field when they expect no error, and it then stays null.
struct Case {
    std::vector<const char*> args;
    Action action;
    // nullopt means that no FOLDER was given, which differs from an empty one. For Reject,
    // ShowHelp and ShowVersion the value is not compared, so nullopt there is only a filler.
    std::optional<std::string> folder;
    const char* errorMentions = nullptr; // Reject: a piece the one-line message must hold
};

TEST(CommandLine, ReadsFolderOptionsAndMistakes)
{
    // The order of arguments matters in many rows. In `--report -platform -dash --help` the
    // refusal comes before --help is reached, so the line is rejected; in `-platform xcb --report
    // --help` the same clash is present, yet help wins. A parser that refuses a Qt option as soon
    // as it meets --report would break the second row.
    const Case cases[] = {
        {{}, Action::Run, std::nullopt},
        {{"work"}, Action::Run, "work"},
        {{"/tmp/a b"}, Action::Run, "/tmp/a b"},
        // An empty FOLDER is still a FOLDER (that cannot be entered), not "none".
        {{""}, Action::Run, ""},
        {{"--help"}, Action::ShowHelp, std::nullopt},
        {{"-h"}, Action::ShowHelp, std::nullopt},
        {{"--version"}, Action::ShowVersion, std::nullopt},
        {{"-v"}, Action::ShowVersion, std::nullopt},
        // Read in order: the first thing that decides, decides.
        {{"--help", "--bogus"}, Action::ShowHelp, std::nullopt},
        {{"work", "--version"}, Action::ShowVersion, std::nullopt},
        {{"--bogus", "--help"}, Action::Reject, std::nullopt, "'--bogus'"},
        {{"--report"}, Action::Report, std::nullopt},
        {{"--csv", "work"}, Action::Csv, "work"},
        {{"work", "--report"}, Action::Report, "work"},
        {{"--report", "--csv"}, Action::Reject, std::nullopt, "only one of --report, --csv"},
        {{"--csv", "--csv"}, Action::Reject, std::nullopt, "only one of --report, --csv"},
        {{"--csv", "--help"}, Action::ShowHelp, std::nullopt},
        {{"--report", "a", "b"}, Action::Reject, std::nullopt, "'a' and 'b'"},
        {{"--bogus"}, Action::Reject, std::nullopt, "unknown option '--bogus'"},
        {{"-x"}, Action::Reject, std::nullopt, "'-x'"},
        {{"--helpme"}, Action::Reject, std::nullopt, "'--helpme'"},
        {{"one", "two"}, Action::Reject, std::nullopt, "'one' and 'two'"},
        // After `--` everything is a FOLDER, even what looks like an option.
        {{"--", "--help"}, Action::Run, "--help"},
        {{"--", "-x", "y"}, Action::Reject, std::nullopt, "'-x' and 'y'"},
        // Qt's options and their values are Qt's, never the FOLDER.
        {{"-platform", "offscreen", "work"}, Action::Run, "work"},
        {{"work", "--platform", "xcb"}, Action::Run, "work"},
        {{"-session", "1a2b_3c", "-reverse"}, Action::Run, std::nullopt},
        {{"-style=Fusion", "work"}, Action::Run, "work"},
        {{"-platform"}, Action::Reject, std::nullopt, "'-platform' needs a value"},
        {{"-reverse=1"}, Action::Reject, std::nullopt, "'-reverse=1'"},
        // What starts with '-' is never taken for a Qt option's value, so a FOLDER
        // cannot vanish into one: a FOLDER named so comes after `--`.
        {{"-platform", "-dash"}, Action::Reject, std::nullopt, "'-platform' needs a value, and '-dash'"},
        {{"-platform", "--report"}, Action::Reject, std::nullopt, "'-platform' needs a value"},
        {{"-platform", "-"}, Action::Reject, std::nullopt, "'-platform' needs a value"},
        {{"-platform", "xcb", "--", "-dash"}, Action::Run, "-dash"},
        {{"-platform=-dash", "work"}, Action::Run, "work"},
        // --report and --csv start no window: Qt's options, wherever they stand, are
        // refused rather than taken for nothing or left to swallow the FOLDER.
        {{"--report", "-platform", "-dash"},
         Action::Reject,
         std::nullopt,
         "'-platform' is for the window, not for --report"},
        {{"--report", "-platform", "xcb", "work"},
         Action::Reject,
         std::nullopt,
         "'-platform' is for the window"},
        {{"-platform", "xcb", "--csv", "work"},
         Action::Reject,
         std::nullopt,
         "'-platform' is for the window, not for --csv"},
        {{"--csv", "-style=Fusion"}, Action::Reject, std::nullopt, "'-style=Fusion' is for the window"},
        {{"-reverse", "--report"}, Action::Reject, std::nullopt, "'-reverse' is for the window"},
        {{"--report", "--", "-dash"}, Action::Report, "-dash"},
        {{"--csv", "--", "-platform"}, Action::Csv, "-platform"},
        {{"--report", "-platform", "-dash", "--help"}, Action::Reject, std::nullopt, "is for the window"},
        {{"-platform", "xcb", "--report", "--help"}, Action::ShowHelp, std::nullopt},
        // The commands for a running Horavel: their values are taken as they are.
        {{"--pause"}, Action::Pause, std::nullopt},
        {{"--resume", "work"}, Action::Resume, "work"},
        {{"--stop", "--at", "17:30", "work"}, Action::Stop, "work"},
        {{"--adjust", "Alpha", "-45m", "work"}, Action::Adjust, "work"},
        {{"--adjust", "-odd-", "+1h", "--paused"}, Action::Adjust, std::nullopt},
        {{"--adjust", "Alpha"}, Action::Reject, std::nullopt, "--adjust needs a PROJECT and a DURATION"},
        {{"--pause", "--at"}, Action::Reject, std::nullopt, "--at needs a TIME"},
        {{"--resume", "--at", "45m"}, Action::Reject, std::nullopt, "--at goes with --pause or --stop"},
        {{"--stop", "--paused"}, Action::Reject, std::nullopt, "--paused goes with --adjust"},
        {{"--pause", "--stop"}, Action::Reject, std::nullopt, "not --pause and --stop"},
        {{"--count-away", "work"}, Action::CountAway, "work"},
        {{"--away-after", "15"}, Action::AwayAfter, std::nullopt},
        {{"--away-after", "off", "work"}, Action::Reject, std::nullopt, "--away-after takes no FOLDER"},
        {{"--away-after"}, Action::Reject, std::nullopt, "--away-after needs MINUTES, or off"},
        {{"--count-away", "--away-after", "5"},
         Action::Reject,
         std::nullopt,
         "not --count-away and --away-after"},
        {{"--stop", "-platform", "xcb"},
         Action::Reject,
         std::nullopt,
         "'-platform' is for the window, not for --stop"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The brackets keep arguments apart in a failure message: an empty argument shows as []
        // while no arguments show as nothing, and "/tmp/a b" is visibly one argument.
        for (const char* a : c.args)
            shown += std::string("[") + a + "]";
        SCOPED_TRACE(shown);
        // The parser is given the count with the program name included, so `work --version` is
        // passed as 3. Unlike main's argv, this array has no null pointer after its last entry:
        // parsing has to stop by the count.
        std::vector<const char*> argv{"horavel"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.action, c.action);
        // A folder may have been read before the deciding argument, as in `work --version`, and
        // nothing is promised about it for these three actions.
        if (c.action != Action::Reject && c.action != Action::ShowHelp && c.action != Action::ShowVersion) {
            EXPECT_EQ(line.folder, c.folder);
        }
        // Every Reject row needs a text here: without one, the other branch would demand an empty
        // error. Only a piece is compared, so the rest of the message may be reworded freely.
        if (c.errorMentions) {
            EXPECT_NE(line.error.find(c.errorMentions), std::string::npos) << line.error;
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "more than one line: " << line.error;
        } else {
            EXPECT_TRUE(line.error.empty()) << line.error;
        }
    }
}

// The values come back as the text that was typed: a time or duration is not converted or
// normalised at this stage.
TEST(CommandLine, CommandsKeepTheirValuesAsGiven)
{
    const char* stop[] = {"horavel", "--stop", "--at", "1h20m"};
    // The count is that of the array, program name included, and has to change along with it.
    const CommandLine s = parseCommandLine(4, stop);
    EXPECT_EQ(s.at, "1h20m");
    // Two arguments start with '-' without being options: -0:45:00 because --adjust takes the next
    // two arguments as they are, and -dir because it follows `--`.
    const char* adjust[] = {"horavel", "--adjust", "#3", "-0:45:00", "--paused", "--", "-dir"};
    const CommandLine a = parseCommandLine(7, adjust);
    // Stops here on a rejected line, so that its error is shown instead of a row of mismatched
    // values.
    ASSERT_EQ(a.action, Action::Adjust) << a.error;
    EXPECT_EQ(a.project, "#3");
    EXPECT_EQ(a.duration, "-0:45:00");
    EXPECT_TRUE(a.pausedTotal);
    EXPECT_EQ(a.folder, "-dir");
}

TEST(CommandLine, HelpShowsUsageAndBothOptions)
{
    const std::string text = usageText();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(text.rfind("Usage: horavel [FOLDER]\n", 0), 0u) << text;
    EXPECT_NE(text.find("--help"), std::string::npos);
    EXPECT_NE(text.find("--version"), std::string::npos);
    EXPECT_NE(text.find("horavel --report [FOLDER]"), std::string::npos);
    EXPECT_NE(text.find("horavel --csv [FOLDER]"), std::string::npos);
    for (const char* key : {"Tab", "Space", "Ctrl+N", "Ctrl+O", "Delete", "Ctrl+E", "Alt+C", "Alt+A"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    EXPECT_NE(text.find("data.tlg"), std::string::npos);
    // Every exit status a report can end with.
    for (const char* status : {"1 when data.tlg cannot be read", "2 for a wrong command line",
                               "3 when standard output cannot be written"})
        EXPECT_NE(text.find(status), std::string::npos) << status;
    EXPECT_EQ(text.back(), '\n');
}

TEST(CommandLine, EnterFolderChangesTheCurrentFolderOrSaysWhyNot)
{
    TempDir dir;
    dir.write("file", "x");
    // Declared after dir and so destroyed before it: the ScopedCwd ends while the folder entered
    // below still exists.
    ScopedCwd restore(std::filesystem::temp_directory_path());

    // A folder that cannot be entered, and the system's wording for the reason: that of ENOENT or
    // ENOTDIR.
    struct Refusal {
        std::string folder;
        const char* reason;
    };
    const Refusal refusals[] = {
        {(dir.path / "missing").string(), "No such file or directory"},
        {(dir.path / "file").string(), "Not a directory"},
        {"", "No such file or directory"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.folder);
        const std::filesystem::path before = std::filesystem::current_path();
        const std::string why = enterFolder(r.folder);
        // The name is quoted even when empty, so the last row looks for ''.
        EXPECT_NE(why.find("'" + r.folder + "'"), std::string::npos) << why;
        EXPECT_NE(why.find(r.reason), std::string::npos) << why;
        // A refused folder must leave the process where it was, since relative paths depend on it.
        EXPECT_EQ(std::filesystem::current_path(), before);
    }

    EXPECT_EQ(enterFolder(dir.path.string()), "");
    // current_path gives the path with symbolic links resolved, and the temporary folder may lie
    // behind one, so the expected side is resolved too.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path));
    // A relative FOLDER is taken from the current folder.
    std::filesystem::create_directory(dir.path / "sub");
    // Works only because the call before left the process in dir.path; run on its own, "sub" would
    // be looked for elsewhere.
    EXPECT_EQ(enterFolder("sub"), "");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path / "sub"));
}

} // namespace
} // namespace horavel::test
