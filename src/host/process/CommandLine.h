#pragma once
// Horavel's command line: `horavel [FOLDER]`, `--report [FOLDER]`, `--csv [FOLDER]`,
// `--pause [--at TIME] [FOLDER]`, `--resume [FOLDER]`, `--stop [--at TIME] [FOLDER]`,
// `--adjust PROJECT DURATION [--paused] [FOLDER]`, `--count-away [FOLDER]`,
// `--away-after MINUTES|off`, `--help`, `--version`. It is read before
// anything else happens (before the folder's lock, and without a display), so it is
// plain C++. Qt's own options (`-platform xcb`, `-session ID`, ...) are left for
// QApplication, which reads them later; their values are never taken for a FOLDER, and
// what starts with '-' is never taken for their value. The options that start no
// window refuse them.
#include <optional>
#include <string>

namespace horavel::host {

struct CommandLine {
    enum class Action {
        Run,         // start the window
        ShowHelp,    // print usageText() and end
        ShowVersion, // print the version and end
        Report,      // print FOLDER's projects as columns and end
        Csv,         // print FOLDER's projects as Export writes them and end
        Pause,       // press a button of the Horavel running in FOLDER, and end
        Resume,
        Stop,
        Adjust,    // correct a total of a project in FOLDER's data.tlg, and end
        CountAway, // count the time away told of by the Horavel in FOLDER as work, and end
        AwayAfter, // set the away threshold for every Horavel of the user, and end
        Reject,    // print `error` and end with kRejectedStatus
    };
    // The exit status after a command line that was rejected, or a FOLDER that cannot
    // be entered: what command-line programs use for a mistake in how they were called.
    static constexpr int kRejectedStatus = 2;

    Action action = Action::Run;
    std::optional<std::string> folder; // where; none for the current directory
    std::string error;                 // one line, without its newline
    std::optional<std::string> at;     // Pause, Stop: TIME, as given
    std::string project;               // Adjust: PROJECT and DURATION, as given
    std::string duration;
    bool pausedTotal = false; // Adjust: --paused
    std::string minutes;      // AwayAfter: MINUTES or off, as given
    // Whether the action starts no window (and so takes none of Qt's options).
    bool windowless() const { return action != Action::Run; }
};

// Reads argv[1..argc-1]. The first --help or --version decides; an unknown option, a
// second FOLDER, two actions, or one of Qt's options with an action that starts no
// window is rejected; `--` ends the options. The values of --at and --adjust are
// taken as they are, even where they start with '-'.
CommandLine parseCommandLine(int argc, const char* const* argv);

// What --help prints: usage, what FOLDER means, the options.
std::string usageText();

// Makes `folder` the current directory. Returns an empty string when it did; otherwise
// one line saying why not (it does not exist, is not a folder, cannot be entered).
std::string enterFolder(const std::string& folder);

} // namespace horavel::host
