// Horavel: a desktop time tracker.
#include "Application.h"
#include "AwaySetting.h"
#include "CommandLine.h"
#include "DataFileReport.h"
#include "InstanceLock.h"
#include "ProjectCorrection.h"
#include "RemoteCommand.h"
#include "StartupPrefetch.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>

namespace horavel::host {
namespace {

// How long a later start waits for the folder's holder to show its window.
constexpr std::chrono::seconds kHolderAnswerWait{3};

// --report and --csv: the data file of the folder entered, on standard output.
int printReport(const CommandLine& line)
{
    // Names are written in the terminal's encoding.
    std::setlocale(LC_CTYPE, "");
    return host::printReport(line.action == CommandLine::Action::Csv ? host::ReportForm::Csv
                                                                     : host::ReportForm::Columns,
                             line.folder ? *line.folder + ": " : std::string(), STDOUT_FILENO, STDERR_FILENO);
}

// How long a command waits for the folder's Horavel to answer: a pressed button acts
// once its press has faded, a second or so, later on a slow machine.
constexpr std::chrono::seconds kCommandAnswerWait{20};

// What a command says goes to standard output when it worked, else to standard error.
int say(const host::RemoteReply& reply)
{
    if (reply.status != 0) {
        if (!reply.text.empty())
            host::writeAll(STDERR_FILENO, "horavel: " + reply.text);
        return reply.status;
    }
    return host::printOut(STDOUT_FILENO, STDERR_FILENO, reply.text);
}

// --pause, --resume, --stop and --adjust in the folder entered: through the Horavel
// running there; --adjust, where none runs, in data.tlg itself under the folder's lock.
int controlRunning(const CommandLine& line)
{
    // Names are read and written in the terminal's encoding.
    std::setlocale(LC_CTYPE, "");
    const std::string where = line.folder ? "in " + *line.folder : "in this folder";
    host::RemoteRequest request;
    std::string why;
    switch (line.action) {
    case CommandLine::Action::Pause:
    case CommandLine::Action::Stop:
        request.verb = line.action == CommandLine::Action::Pause ? host::RemoteRequest::Verb::Pause
                                                                 : host::RemoteRequest::Verb::Stop;
        if (line.at) {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            request.atAgoMs = host::parseTimeAgo(*line.at, local, &why);
            if (!request.atAgoMs)
                return say({CommandLine::kRejectedStatus, why + "\n"});
        }
        break;
    case CommandLine::Action::Resume:
        request.verb = host::RemoteRequest::Verb::Resume;
        break;
    case CommandLine::Action::CountAway:
        request.verb = host::RemoteRequest::Verb::CountAway;
        break;
    default: {
        request.verb = host::RemoteRequest::Verb::Adjust;
        request.project = line.project;
        request.pausedTotal = line.pausedTotal;
        const auto delta = host::parseDuration(line.duration, &why);
        if (!delta)
            return say({CommandLine::kRejectedStatus, why + "\n"});
        request.deltaMs = *delta;
        break;
    }
    }
    const std::optional<std::string> encoded = host::encodeRequest(request);
    if (!encoded)
        return say({host::kNoSuchProjectStatus, "a project's name holds no line break\n"});
    // Only a folder's holder may change its data.tlg; this process holds it only to
    // write a correction, and then listens for nobody.
    InstanceLock::Ways ways;
    ways.listen = false;
    InstanceLock lock(".", ways);
    if (lock.state() == InstanceLock::State::HeldElsewhere) {
        if (const std::optional<std::string> answer = lock.ask(*encoded, kCommandAnswerWait)) {
            if (const auto reply = host::decodeReply(*answer))
                return say(*reply);
            return say({host::kNoAnswerStatus,
                        "the Horavel running " + where + " gave an answer that cannot be read\n"});
        }
        if (lock.state() != InstanceLock::State::Ours)
            return say(
                {host::kNoAnswerStatus, "Horavel runs " + where + " but does not answer; nothing changed\n"});
    }
    if (request.verb != host::RemoteRequest::Verb::Adjust)
        return say({host::kNotRunningStatus, "no Horavel runs " + where + "\n"});
    if (lock.state() != InstanceLock::State::Ours)
        return say({host::kUnreadableStatus,
                    "this folder cannot be locked (" + lock.problem() + "), so data.tlg is not changed\n"});
    const host::Correction done =
        host::correctDataFile(request.project, request.deltaMs, request.pausedTotal, lock.holdsFolderAlone());
    return say({done.status, done.text});
}

// --away-after: the threshold kept for every Horavel of the user's; running ones read it
// again within a second while they time a project.
int setAwayAfter(const CommandLine& line)
{
    std::optional<int> minutes;
    std::string why;
    if (!host::parseAwayAfter(line.minutes, minutes, &why))
        return say({CommandLine::kRejectedStatus, why + "\n"});
    const std::string path = host::settingsPath();
    if (!host::writeAwayAfter(path, minutes, &why))
        return say({host::kUnreadableStatus, why + "\n"});
    return say({0, minutes ? "a running project is paused after " + std::to_string(*minutes) +
                                 (*minutes == 1 ? " minute" : " minutes") +
                                 " without input, a locked screen or a sleep (" + path + ")\n"
                           : "away detection is off (" + path + ")\n"});
}

// Answers --help, --version and mistakes, and enters FOLDER. Returns the exit status
// when the process ends here; nothing when the window is to start.
std::optional<int> takeCommandLine(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
        return host::printOut(STDOUT_FILENO, STDERR_FILENO, usageText());
    case CommandLine::Action::ShowVersion:
        return host::printOut(STDOUT_FILENO, STDERR_FILENO, std::string("Horavel ") + HORAVEL_VERSION + "\n");
    case CommandLine::Action::Reject:
        std::fprintf(stderr, "horavel: %s\n", line.error.c_str());
        return CommandLine::kRejectedStatus;
    default:
        break;
    }
    if (line.folder) {
        if (const std::string why = enterFolder(*line.folder); !why.empty()) {
            std::fprintf(stderr, "horavel: %s\n", why.c_str());
            return CommandLine::kRejectedStatus;
        }
    }
    if (line.action == CommandLine::Action::Run)
        return std::nullopt;
    if (line.action == CommandLine::Action::AwayAfter)
        return setAwayAfter(line);
    if (line.action == CommandLine::Action::Report || line.action == CommandLine::Action::Csv)
        return printReport(line);
    return controlRunning(line);
}

bool haveDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true; // the caller chose a platform, e.g. offscreen
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace
} // namespace horavel::host

int main(int argc, char** argv)
{
    using namespace horavel::host;
    // The interface's clock starts with the process.
    const auto started = std::chrono::steady_clock::now();
    // The command line first: it may end the process, or change the folder that
    // everything below works in (the lock, data.tlg).
    if (const std::optional<int> status = takeCommandLine(argc, argv))
        return *status;
    // Then, before anything could write in the folder, and without a display, its lock.
    InstanceLock lock(".");
    if (lock.state() == InstanceLock::State::HeldElsewhere) {
        // Another Horavel owns this folder: its window comes forward instead of a
        // second list that would overwrite the first's saves.
        if (lock.askHolderToShow(kHolderAnswerWait))
            return 0;
        // Unless it ended meanwhile and the folder is ours now, it is stuck.
        if (lock.state() != InstanceLock::State::Ours) {
            std::fputs("Horavel is already running in this folder and does not answer.\n", stderr);
            return EXIT_FAILURE;
        }
    }
    if (!haveDisplay()) {
        std::fputs("Horavel needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n",
                   stderr);
        return EXIT_FAILURE;
    }
    // Where the folder cannot be locked at all, or another account holds it too, Horavel
    // runs, but another one may be saving here: its temporary files must stay.
    const bool folderLocked = lock.holdsFolderAlone();
    if (lock.state() != InstanceLock::State::Ours)
        std::fprintf(stderr,
                     "horavel: this folder cannot be locked (%s); another Horavel started here would not be "
                     "noticed, and temporary files of other processes are left alone\n",
                     lock.problem().c_str());
    // The folder is ours: its data file, and fontconfig's set-up, are read while the
    // application starts.
    StartupPrefetch prefetch;
    prefetch.prefetchDataFile(folderLocked);
    prefetch.prefetchFontConfiguration();
    Application app(argc, argv, lock, prefetch, started);
    prefetch.awaitFontConfiguration();
    return app.run();
}
