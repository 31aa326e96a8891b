#pragma once
// What a terminal (or a desktop shortcut) asks of the Horavel running in a folder, as
// one line on the folder's instance channel, and the answer; and the grammar of the
// TIME and DURATION such commands take. Plain C++.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace horavel::host {

// Exit statuses of --pause, --resume, --stop and --adjust, after those of --report (1:
// data.tlg cannot be read or written, 2: a wrong command line, 3: standard output
// cannot be written).
constexpr int kNotRunningStatus = 4;     // no Horavel runs in FOLDER
constexpr int kNoAnswerStatus = 5;       // one runs there but does not answer
constexpr int kNoProjectStatus = 6;      // no project is open on its tracking screen
constexpr int kNotOfferedStatus = 7;     // the button is not offered now
constexpr int kOutsideStretchStatus = 8; // TIME is not within the running stretch
// 9 and 10 are a correction's refusals (ProjectCorrection.h).
constexpr int kNothingAwayStatus = 11; // --count-away: no time away waits to be counted

struct RemoteRequest {
    enum class Verb { Show, Pause, Resume, Stop, Adjust, CountAway };
    Verb verb = Verb::Show;
    std::optional<std::int64_t> atAgoMs; // Pause, Stop: the stretch ended this long ago
    std::int64_t deltaMs = 0;            // Adjust: added to the total
    bool pausedTotal = false;            // Adjust: the paused total, not the running one
    std::string project;                 // Adjust: a name, in the terminal's encoding, or #N
};

// One line, ending in '\n'. A project named with a line break cannot be sent: nothing.
std::optional<std::string> encodeRequest(const RemoteRequest& request);
// The line without its '\n'; nothing for one that is not a request.
std::optional<RemoteRequest> decodeRequest(std::string_view line);

struct RemoteReply {
    int status = 0;   // the asker's exit status
    std::string text; // lines for standard output (status 0) or standard error
};
std::string encodeReply(const RemoteReply& reply);
std::optional<RemoteReply> decodeReply(std::string_view bytes);

// TIME: a clock time today ("17:30", "17:30:15"), or a time ago ("45m", "1h20m",
// "90s"). Returns how long before now it is, in milliseconds, `now` being the local
// time; nothing, with `why`, when it cannot be read or lies ahead.
std::optional<std::int64_t> parseTimeAgo(std::string_view text, const std::tm& now, std::string* why);
// DURATION: an optional sign, then "1h20m", "45m", "90s" or "H:MM" / "H:MM:SS".
// Nothing, with `why`, when it cannot be read.
std::optional<std::int64_t> parseDuration(std::string_view text, std::string* why);
// A duration as H:MM:SS (whole seconds, a sign when negative).
std::string signedDurationText(std::int64_t ms);
// The local clock time `agoMs` before now, as HH:MM:SS.
std::string clockTimeAgo(std::int64_t agoMs);

} // namespace horavel::host
