/*
 * Turns commands for a running instance into one-line requests and back, does the same for their
 * replies, and reads and writes the times that go with them. On the asking side, parseTimeAgo and
 * parseDuration turn typed text into milliseconds, which encodeRequest puts on the line;
 * decodeRequest takes that line apart at the other end, and encodeReply and decodeReply carry a
 * status and text back. The two halves of each pair must change together, since words, order and
 * separators are spelled out in both. Nothing here keeps state between calls, and unreadable input
 * gives an empty optional rather than an exception.
 */
#include "RemoteCommand.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <utility>

namespace horavel::host {

namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
// More hours than any total a person counts, and far from overflowing.
constexpr std::int64_t kMostHours = 1'000'000;

// Says why `given` will not do: "'given' ..." and `problem`.
std::nullopt_t fail(std::string* why, std::string_view given, std::string_view problem)
{
    if (why) {
        why->assign(1, '\'');
        why->append(given);
        why->append("' ");
        why->append(problem);
    }
    // Returning nullopt_t lets a caller refuse in one statement, whatever its optional holds.
    return std::nullopt;
}

// Reads the digits at the start of `text` into `value` and drops them; false when
// there are none, or too many.
bool takeNumber(std::string_view& text, std::int64_t& value)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    // Nine digits keep later products within 64 bits: 999999999 minutes is about 6e13 ms. They
    // also mean the conversion below cannot fail, so its result is not looked at.
    if (n == 0 || n > 9)
        return false;
    std::from_chars(text.data(), text.data() + n, value);
    text.remove_prefix(n);
    return true;
}

// "1h20m30s" and its parts, each unit at most once and in that order.
std::optional<std::int64_t> span(std::string_view text)
{
    // Largest unit first: the search in the loop only moves forward through this table, which is
    // what enforces the order.
    constexpr struct {
        char unit;
        std::int64_t ms;
    } kUnits[] = {{'h', kHour}, {'m', kMinute}, {'s', kSecond}};
    std::int64_t total = 0;
    std::size_t next = 0; // the first unit still allowed
    if (text.empty())
        return std::nullopt;
    while (!text.empty()) {
        std::int64_t value = 0;
        // A number with nothing after it is refused, so "45" is not guessed to be minutes or
        // seconds.
        if (!takeNumber(text, value) || text.empty())
            return std::nullopt;
        std::size_t u = next;
        while (u < std::size(kUnits) && kUnits[u].unit != text.front())
            ++u;
        if (u == std::size(kUnits) || (kUnits[u].ms == kHour && value > kMostHours))
            return std::nullopt;
        text.remove_prefix(1);
        total += value * kUnits[u].ms;
        // Moving past the unit just used refuses repeats and wrong order. "1h20m30s" adds 3600000,
        // 1200000 and 30000 to give 4830000, while "20m1h" fails because the search for 'h' starts
        // at 's'.
        next = u + 1;
    }
    return total;
}

// "H:MM" or "H:MM:SS"; with `clock`, H is below 24.
std::optional<std::int64_t> colons(std::string_view text, bool clock)
{
    std::int64_t h = 0, m = 0, s = 0;
    if (!takeNumber(text, h) || text.empty() || text.front() != ':')
        return std::nullopt;
    text.remove_prefix(1);
    if (text.size() < 2 || !takeNumber(text, m) || m > 59)
        return std::nullopt;
    if (!text.empty()) {
        if (text.front() != ':')
            return std::nullopt;
        text.remove_prefix(1);
        if (text.size() != 2 || !takeNumber(text, s) || s > 59)
            return std::nullopt;
    }
    if ((clock && h > 23) || h > kMostHours)
        return std::nullopt;
    return h * kHour + m * kMinute + s * kSecond;
}

} // namespace

// The '\n' added at the end closes the request; decodeRequest expects it already removed.
std::optional<std::string> encodeRequest(const RemoteRequest& request)
{
    std::string line;
    switch (request.verb) {
    case RemoteRequest::Verb::Show:
        line = "show";
        break;
    case RemoteRequest::Verb::Pause:
    case RemoteRequest::Verb::Stop:
        line = request.verb == RemoteRequest::Verb::Pause ? "pause" : "stop";
        // Tests for presence, not for zero: a time of 0 is sent as "pause 0", no time as plain
        // "pause".
        if (request.atAgoMs) {
            line += ' ';
            line += std::to_string(*request.atAgoMs);
        }
        break;
    case RemoteRequest::Verb::Resume:
        line = "resume";
        break;
    case RemoteRequest::Verb::CountAway:
        line = "count-away";
        break;
    case RemoteRequest::Verb::Adjust:
        // A line break inside the name would cut the request short. The explicit length 3 is
        // needed for the NUL to be among the characters searched for.
        if (request.project.find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos)
            return std::nullopt;
        line = "adjust ";
        line += std::to_string(request.deltaMs);
        line += request.pausedTotal ? " paused " : " running ";
        // The name goes last and unquoted because it may hold spaces, as in "adjust -2700000
        // paused Garden work".
        line += request.project;
        break;
    }
    line += '\n';
    return line;
}

std::optional<RemoteRequest> decodeRequest(std::string_view line)
{
    RemoteRequest r;
    // Cuts the next word off the front of the line, along with the one space after it. Without a
    // space the whole rest is the word and the line becomes empty, which the checks below rely on.
    auto word = [&line]() {
        const std::size_t end = std::min(line.find(' '), line.size());
        const std::string_view w = line.substr(0, end);
        line.remove_prefix(std::min(end + 1, line.size()));
        return w;
    };
    auto number = [](std::string_view text) -> std::optional<std::int64_t> {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole text, so "12x" is refused, as is a value too big for 64
        // bits. A leading minus is read, a plus is not.
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
        return value;
    };
    const std::string_view verb = word();
    if (verb == "show" && line.empty())
        return r;
    if (verb == "resume" && line.empty()) {
        r.verb = RemoteRequest::Verb::Resume;
        return r;
    }
    if (verb == "count-away" && line.empty()) {
        r.verb = RemoteRequest::Verb::CountAway;
        return r;
    }
    if (verb == "pause" || verb == "stop") {
        r.verb = verb == "pause" ? RemoteRequest::Verb::Pause : RemoteRequest::Verb::Stop;
        if (line.empty())
            return r;
        r.atAgoMs = number(line);
        if (!r.atAgoMs || *r.atAgoMs < 0)
            return std::nullopt;
        return r;
    }
    if (verb == "adjust") {
        r.verb = RemoteRequest::Verb::Adjust;
        // These two calls must stay in this order, as each consumes a word; what is left of the
        // line is the project's name, spaces included.
        const auto delta = number(word());
        const std::string_view which = word();
        if (!delta || (which != "paused" && which != "running") || line.empty())
            return std::nullopt;
        r.deltaMs = *delta;
        r.pausedTotal = which == "paused";
        r.project = std::string(line);
        return r;
    }
    return std::nullopt;
}

std::string encodeReply(const RemoteReply& reply)
{
    return std::to_string(reply.status) + '\n' + reply.text;
}

std::optional<RemoteReply> decodeReply(std::string_view bytes)
{
    // Only the first line break separates status from text, so the text may have several lines of
    // its own.
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    RemoteReply reply;
    const auto [at, error] = std::from_chars(bytes.data(), bytes.data() + end, reply.status);
    if (error != std::errc() || at != bytes.data() + end)
        return std::nullopt;
    reply.text = std::string(bytes.substr(end + 1));
    return reply;
}

std::optional<std::int64_t> parseTimeAgo(std::string_view text, const std::tm& now, std::string* why)
{
    if (text.find(':') != std::string_view::npos) {
        const auto at = colons(text, true);
        if (!at)
            return fail(why, text, "is no clock time (HH:MM or HH:MM:SS)");
        // Both times are counted from midnight by the local clock. At 18:00:10, "17:30" gives
        // 64810000 - 63000000 = 1810000 ms; just after midnight, "23:50" counts as still to come.
        const std::int64_t nowMs = now.tm_hour * kHour + now.tm_min * kMinute + now.tm_sec * kSecond;
        if (*at > nowMs)
            return fail(why, text, "is still to come today");
        return nowMs - *at;
    }
    const auto ago = span(text);
    if (!ago)
        return fail(why, text, "is no time: give a clock time today (17:30) or a time ago (45m, 1h20m)");
    return *ago;
}

std::optional<std::int64_t> parseDuration(std::string_view text, std::string* why)
{
    // Kept with its sign, so that the message quotes what was typed.
    const std::string_view given = text;
    int sign = 1;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    // Both readers want a digit first, so a second sign, as in "+-5m", is refused. "-0:45:00" is
    // read as 2700000 and negated afterwards.
    const auto ms = text.find(':') != std::string_view::npos ? colons(text, false) : span(text);
    if (!ms)
        return fail(why, given, "is no duration: give one such as -45m, +1h20m or -0:45:00");
    return sign * *ms;
}

std::string signedDurationText(std::int64_t ms)
{
    const bool negative = ms < 0;
    // Division drops the part of a second. -2700000 becomes 2700 seconds and prints as "-0:45:00",
    // a form parseDuration reads back; hours are not wrapped at 24.
    const std::int64_t s = (negative ? -ms : ms) / kSecond;
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", negative ? "-" : "",
                  static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                  static_cast<long long>(s % 60));
    return text;
}

std::string clockTimeAgo(std::int64_t agoMs)
{
    // Uses the system clock, since the result is a time of day; the date is not shown, even when
    // the moment falls on an earlier day.
    const auto then = std::chrono::system_clock::now() - std::chrono::milliseconds(agoMs);
    const std::time_t t = std::chrono::system_clock::to_time_t(then);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace horavel::host
