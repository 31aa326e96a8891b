/*
 * Turns the arguments into one CommandLine in a single pass from left to right, then checks the
 * combinations that can only be judged once all are seen, since options may come in any order. A
 * mistake is not printed here but handed back as the Reject action with its text. Qt's options are
 * only checked for their form and for whether the action opens a window. The help text and the
 * change into FOLDER are separate steps, which the parser does not call.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace horavel::host {

namespace {

// The options every Qt application understands (see QGuiApplication and QApplication),
// written with one dash or two. They stay in argv for QApplication to read.
using namespace std::string_view_literals;
// The names stand without dashes, as the parser strips one or two before it looks here. An option
// missing from this list would be refused as unknown; one wrongly listed would swallow the
// argument after it.
constexpr std::array kQtOptionsWithValue = {
    "platform"sv,    "platformpluginpath"sv, "platformtheme"sv, "plugin"sv, "qwindowgeometry"sv,
    "qwindowicon"sv, "qwindowtitle"sv,       "session"sv,       "style"sv,  "stylesheet"sv,
    "display"sv,     "geometry"sv,           "qmljsdebugger"sv,
};
// These take no value, so the parser refuses a form such as `-reverse=1`.
constexpr std::array kQtFlags = {"reverse"sv, "widgetcount"sv};

// The result starts from a fresh CommandLine, so nothing parsed before the mistake is carried
// along with the error.
CommandLine reject(std::string error)
{
    CommandLine line;
    line.action = CommandLine::Action::Reject;
    line.error = std::move(error);
    return line;
}

// The way back from kActions, for messages. A new action needs its entry in both, and its name in
// the text that parseCommandLine gives when two actions are named.
const char* optionOf(CommandLine::Action action)
{
    switch (action) {
    case CommandLine::Action::Csv:
        return "--csv";
    case CommandLine::Action::Report:
        return "--report";
    case CommandLine::Action::Pause:
        return "--pause";
    case CommandLine::Action::Resume:
        return "--resume";
    case CommandLine::Action::Stop:
        return "--stop";
    case CommandLine::Action::Adjust:
        return "--adjust";
    case CommandLine::Action::CountAway:
        return "--count-away";
    case CommandLine::Action::AwayAfter:
        return "--away-after";
    // Actions without an entry in kActions end here. The message about two actions does not meet
    // them: help and version return at once, and Run is what it tests against.
    default:
        return "";
    }
}

// `option` is one of Qt's, for the window, and the action starts none.
CommandLine rejectQtOption(CommandLine::Action action, const std::string& option)
{
    return reject("option '" + option + "' is for the window, not for " + optionOf(action));
}

// The actions, by their options.
constexpr std::pair<std::string_view, CommandLine::Action> kActions[] = {
    {"--report", CommandLine::Action::Report},
    {"--csv", CommandLine::Action::Csv},
    {"--pause", CommandLine::Action::Pause},
    {"--resume", CommandLine::Action::Resume},
    {"--stop", CommandLine::Action::Stop},
    {"--adjust", CommandLine::Action::Adjust},
    {"--count-away", CommandLine::Action::CountAway},
    {"--away-after", CommandLine::Action::AwayAfter},
};

} // namespace

// The first argument found wrong decides the answer, and help or version ends the parse where it
// stands: `--help --bogus` shows the help, while `--bogus --help` is refused. argv itself is left
// unchanged.
CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    bool optionsEnded = false;
    // The first of Qt's options, which only the window reads.
    std::string qtOption;
    // Index 0 is the program's name. A branch that takes values moves `i` on itself, so that they
    // are not read again as options or as a FOLDER.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // This test comes before all option tests, so that after `--` even `--report`, or a second
        // `--`, is a FOLDER. The check for an empty argument must stand before arg[0], which an
        // empty view does not have. A lone "-" is a folder name too.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            // A folder name, even one that looks odd: whether it exists is enterFolder's
            // question.
            if (line.folder)
                return reject("only one FOLDER can be given, not '" + *line.folder + "' and '" +
                              std::string(arg) + "'");
            line.folder = std::string(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // What follows is not looked at, and the checks after the loop are skipped as well.
        if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::ShowHelp;
            return line;
        }
        if (arg == "--version" || arg == "-v") {
            line.action = CommandLine::Action::ShowVersion;
            return line;
        }
        // Only the whole argument matches: `-report` and `--report=x` find nothing here, fall
        // through to Qt's options and are refused there as unknown.
        if (const auto* named =
                std::ranges::find(kActions, arg, &std::pair<std::string_view, CommandLine::Action>::first);
            named != std::end(kActions)) {
            // The same action given twice is refused too, as the first one has already replaced
            // Run.
            if (line.action != CommandLine::Action::Run)
                return reject(std::string("only one of --report, --csv, --pause, --resume, --stop, --adjust, "
                                          "--count-away and --away-after can be given, not ") +
                              optionOf(line.action) + " and " + std::string(arg));
            line.action = named->second;
            if (line.action == CommandLine::Action::Adjust) {
                // For `horavel --adjust Web -45m`, argc is 4 and `i` is 1, so index 3 is the last
                // one needed and just exists.
                if (i + 2 >= argc)
                    return reject("--adjust needs a PROJECT and a DURATION");
                // Both are taken as they stand, without a look at a leading dash: a DURATION such
                // as -45m has to get through. Neither is checked here.
                line.project = argv[++i];
                line.duration = argv[++i];
            }
            if (line.action == CommandLine::Action::AwayAfter) {
                if (i + 1 >= argc)
                    return reject("--away-after needs MINUTES, or off");
                // Kept as text; whether it is a number in range, or off, is not decided here.
                line.minutes = argv[++i];
            }
            continue;
        }
        if (arg == "--at") {
            if (i + 1 >= argc)
                return reject("--at needs a TIME");
            // A second TIME is an error rather than a replacement, so that neither is dropped
            // without a word.
            if (line.at)
                return reject("only one --at can be given");
            line.at = argv[++i];
            continue;
        }
        // May stand before `--adjust`, so whether the two go together is only checked after the
        // loop. Giving it twice changes nothing.
        if (arg == "--paused") {
            line.pausedTotal = true;
            continue;
        }
        // A Qt option: `-name`, `--name`, `-name value` or `-name=value`.
        std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
        // `-style=fusion` is cut to the name "style" and carries its own value; for `-style
        // fusion` the value is the next argument, which has to be stepped over below.
        const std::size_t equals = name.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        if (inlineValue)
            name = name.substr(0, equals);
        const bool takesValue = std::ranges::find(kQtOptionsWithValue, name) != kQtOptionsWithValue.end();
        // A name is good if it takes a value, or if it is a flag written without one. All else
        // that starts with a dash and was not handled above ends here, misspelt options of
        // Horavel's own included.
        if (!takesValue && (inlineValue || std::ranges::find(kQtFlags, name) == kQtFlags.end()))
            return reject("unknown option '" + std::string(arg) + "' (see horavel --help)");
        // Only the first is kept, as one is enough for the message.
        if (qtOption.empty())
            qtOption = arg;
        // Catches an action that came before the option. It stands before the value is looked at,
        // so `--report -style` is told that the option is for the window, not that its value is
        // missing.
        if (line.windowless())
            return rejectQtOption(line.action, qtOption);
        // What starts with '-' is an option or, after `--`, a FOLDER: never a value, so
        // that a forgotten value cannot make a FOLDER vanish into Qt's option.
        if (takesValue && !inlineValue) {
            // Moving `i` on is what keeps the value from being taken for a FOLDER: in `-platform
            // offscreen Work`, only Work is one.
            if (++i >= argc)
                return reject("option '" + std::string(arg) + "' needs a value");
            // An empty value passes: its first character is the terminating zero.
            if (argv[i][0] == '-')
                return reject("option '" + std::string(arg) + "' needs a value, and '" + argv[i] +
                              "' is none: a value cannot start with '-'");
        }
    }
    // These actions start no window: an option for it would be taken for nothing.
    if (!qtOption.empty() && line.windowless())
        return rejectQtOption(line.action, qtOption);
    // Checked only now because `--at 45m --pause` is as good as `--pause --at 45m`. Without any
    // action `--at` is refused as well.
    if (line.at && line.action != CommandLine::Action::Pause && line.action != CommandLine::Action::Stop)
        return reject("--at goes with --pause or --stop");
    if (line.pausedTotal && line.action != CommandLine::Action::Adjust)
        return reject("--paused goes with --adjust");
    // The setting is the user's, for every folder.
    if (line.folder && line.action == CommandLine::Action::AwayAfter)
        return reject("--away-after takes no FOLDER: it holds for every Horavel of yours");
    return line;
}

// The text is written by hand and nothing ties it to the code: an option added to the parser, or a
// changed limit, has to be changed here too. The 1440 minutes, for one, repeat kMostAwayMinutes,
// which is 24 * 60.
std::string usageText()
{
    // One string, joined by the compiler from its pieces, so each line must bring its own newline.
    // A backslash that is to be shown is written twice, as in \\xNN.
    return "Usage: horavel [FOLDER]\n"
           "       horavel --report [FOLDER]\n"
           "       horavel --csv [FOLDER]\n"
           "       horavel --pause [--at TIME] [FOLDER]\n"
           "       horavel --resume [FOLDER]\n"
           "       horavel --stop [--at TIME] [FOLDER]\n"
           "       horavel --adjust PROJECT DURATION [--paused] [FOLDER]\n"
           "       horavel --count-away [FOLDER]\n"
           "       horavel --away-after MINUTES|off\n"
           "A desktop time tracker. Its projects live in data.tlg in FOLDER, or in the\n"
           "current folder when none is given; FOLDER must exist. One Horavel runs per\n"
           "folder: starting it again there brings its window forward.\n"
           "\n"
           "  --report       print the projects (name, started, running and paused\n"
           "                 totals) as columns, then their sums, and end\n"
           "  --csv          print the projects exactly as Export writes them, and end\n"
           "  --pause, --resume, --stop\n"
           "                 press Pause, Start/Resume or Stop on the tracking screen\n"
           "                 of the Horavel running in FOLDER, as a click would, where\n"
           "                 that button is offered; print the project's state and\n"
           "                 totals, and end\n"
           "  --at TIME      with --pause or --stop: count the running time only up to\n"
           "                 TIME, a clock time today (17:30) or a time ago (45m,\n"
           "                 1h20m) since the last Start or Resume; with --pause the\n"
           "                 rest goes to the paused total, with --stop to none\n"
           "  --adjust PROJECT DURATION\n"
           "                 add DURATION (-45m, +1h, -0:45:00) to the running total\n"
           "                 (--paused: the paused total) of PROJECT, a name or #N as\n"
           "                 --report numbers the rows; through the Horavel running in\n"
           "                 FOLDER, or else in data.tlg directly; print both totals\n"
           "  --away-after MINUTES\n"
           "                 pause a running project once the session has had no input\n"
           "                 for MINUTES (1 to 1440), or its screen is locked, or the\n"
           "                 machine sleeps: as of the moment you left, so the time\n"
           "                 away goes to the paused total; a notice tells you when you\n"
           "                 are back. With off (the default) nothing is paused, and\n"
           "                 time the machine sleeps is counted in no total. Kept in\n"
           "                 $XDG_CONFIG_HOME/horavel/horavel.conf\n"
           "                 for every Horavel of yours, running ones included. The idle\n"
           "                 time comes from GNOME (Mutter's idle monitor), else the\n"
           "                 desktop's screen saver service (KDE), else the X server\n"
           "                 (MIT-SCREEN-SAVER, X11 sessions only), the lock also from\n"
           "                 logind; where none answers Horavel says so once on\n"
           "                 standard error and pauses nothing\n"
           "  --count-away   count the time away of the last notices of the Horavel\n"
           "                 running in FOLDER as work: back to the running total, and\n"
           "                 the project resumed where it is open and paused\n"
           "  -h, --help     show this help and end\n"
           "  -v, --version  show the version and end\n"
           "\n"
           "--report and --csv need no display and change nothing; they may run while\n"
           "Horavel runs in the same folder, and then show its last save, at most one\n"
           "autosave (about 4 seconds) old. Damaged totals show as NaN and are left out\n"
           "of the sums. --report cuts a name wider than 40 columns short, and shows\n"
           "control and format characters in names as a replacement character. On a\n"
           "terminal --csv shows a name's control bytes as \\xNN; a file or a pipe gets\n"
           "its exact bytes.\n"
           "Exit status: 0, 1 when data.tlg cannot be read or only in part (what could\n"
           "be read is still printed) or cannot be written, 2 for a wrong command line\n"
           "or a FOLDER that cannot be entered, 3 when standard output cannot be written\n"
           "(a full disk, or a closed pipe, which is not told); for --pause, --resume,\n"
           "--stop and --adjust: 4 when no Horavel runs in FOLDER, 5 when it does not\n"
           "answer, 6 when it has no project open, 7 when the button is not offered\n"
           "now, 8 when TIME is not within the running stretch, 9 when PROJECT names no\n"
           "project or several, 10 when the total would go below zero or is damaged\n"
           "(NaN), 11 when no time away waits to be counted. Nothing changes unless the\n"
           "status is 0, but for one case: a running Horavel that took --adjust but\n"
           "could not save it (1, with the reason) keeps the change and saves it as\n"
           "soon as it can. The window ends with 1 when its last changes could not be\n"
           "written to data.tlg: they are then kept in a file under\n"
           "$XDG_STATE_HOME/horavel, named on standard error.\n"
           "\n"
           "Qt's own options, such as -platform or -style, are passed on to Qt for the\n"
           "window; --report and --csv, which open none, refuse them. What starts with\n"
           "'-' is never taken for such an option's value: give a FOLDER named so\n"
           "after --.\n"
           "\n"
           "Keys in the window: Tab and Shift+Tab move the focus, Space presses what has\n"
           "it; in the project list Up, Down, Page Up, Page Down, Home and End move to a\n"
           "row, Space selects it (Ctrl+Space adds it, Space twice opens it); Ctrl+N New\n"
           "Task, Ctrl+O Continue, Delete, Ctrl+E Export; in the New Task popup Alt+C\n"
           "creates and Alt+A cancels. Each acts only while its button is offered.\n"
           "\n"
           "Screen readers find every button, the list and its rows, the name field and\n"
           "the tracking screen's texts and state through the desktop's accessibility\n"
           "bus (AT-SPI).\n";
}

// An empty result means success; otherwise it is the message to show. The change holds for the
// whole process, so a relative path, such as the "." that main gives the lock, means FOLDER only
// if it is used afterwards.
std::string enterFolder(const std::string& folder)
{
    // chdir is itself the test: a FOLDER that is missing, is no folder or may not be entered fails
    // here, and errno gives the reason. Nothing is created.
    if (::chdir(folder.c_str()) == 0)
        return {};
    return "cannot start in '" + folder + "': " + std::strerror(errno);
}

} // namespace horavel::host
