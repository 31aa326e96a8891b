// The TIME and DURATION of --pause/--stop --at and --adjust, and the request line a
// command sends the running Horavel.
#include "RemoteCommand.h"

#include <gtest/gtest.h>

using namespace horavel::host;

namespace horavel {
namespace {

// The date fields stay zero, so the cases below rest on the clock time alone.
std::tm at(int hour, int minute, int second)
{
    std::tm t{};
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(RemoteCommand, TimeIsAClockTimeTodayOrATimeAgo)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> agoMs;
    };
    const std::tm now = at(18, 0, 30);
    // A clock time becomes its distance back from 18:00:30, with missing seconds taken as zero:
    // 17:30 lies 30 minutes and 30 seconds back, 1,830,000 ms. The present second itself is
    // accepted as 0, while a later time today is refused and not taken as yesterday's.
    const Case cases[] = {
        {"17:30", 30 * 60'000 + 30'000},
        {"17:30:15", 30 * 60'000 + 15'000},
        {"18:00:30", 0},
        {"00:00", 18 * 3'600'000 + 30'000},
        {"45m", 45 * 60'000},
        {"1h20m", 80 * 60'000},
        {"90s", 90'000},
        {"1h0m5s", 3'605'000},
        {"18:01", std::nullopt}, // still to come today
        {"24:00", std::nullopt}, // no clock time
        {"7:5", std::nullopt},   // minutes take two digits
        {"17:60", std::nullopt},
        {"45", std::nullopt},    // a unit is needed
        {"20m1h", std::nullopt}, // units in order, each once
        {"1h1h", std::nullopt},
        {"-45m", std::nullopt}, // a time ago is never negative
        {"", std::nullopt},
        {"m", std::nullopt},
        {"9999999999h", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_EQ(parseTimeAgo(c.text, now, &why), c.agoMs);
        // The reason is filled in exactly when no value comes back, so a refusal always has
        // something to tell the user.
        EXPECT_EQ(why.empty(), c.agoMs.has_value()) << why;
    }
}

TEST(RemoteCommand, DurationIsSignedInUnitsOrColons)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> ms;
    };
    // Two parts with a colon are hours and minutes, so 1:30 is 5,400,000 ms. The sign covers the
    // whole text: -1h20m30s is -(3600 + 1200 + 30) seconds. Hours may pass 24.
    const Case cases[] = {
        {"-45m", -45 * 60'000},     {"+1h", 3'600'000},       {"45m", 45 * 60'000},
        {"-0:45:00", -45 * 60'000}, {"1:30", 90 * 60'000},    {"+100:00", 360'000'000},
        {"-1h20m30s", -4'830'000},  {"--45m", std::nullopt},  {"-", std::nullopt},
        {"1:3", std::nullopt},      {"1:30:5", std::nullopt}, {"45 m", std::nullopt},
        {"1.5h", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_EQ(parseDuration(c.text, &why), c.ms);
        EXPECT_EQ(why.empty(), c.ms.has_value()) << why;
    }
    // The odd 999 ms are dropped towards zero; rounding to the nearest second would give -1:20:31.
    EXPECT_EQ(signedDurationText(-4'830'999), "-1:20:30");
    EXPECT_EQ(signedDurationText(360'000'000), "100:00:00");
}

TEST(RemoteCommand, RequestsGoThereAndBackAsOneLine)
{
    RemoteRequest adjust;
    adjust.verb = RemoteRequest::Verb::Adjust;
    adjust.deltaMs = -2'700'000;
    adjust.pausedTotal = true;
    // The double space and the # must come back unchanged.
    adjust.project = "Two  words #3";
    RemoteRequest pause;
    pause.verb = RemoteRequest::Verb::Pause;
    pause.atAgoMs = 60'000;
    RemoteRequest stop;
    stop.verb = RemoteRequest::Verb::Stop;
    RemoteRequest countAway;
    countAway.verb = RemoteRequest::Verb::CountAway;
    // The bare request at the end checks that the default values survive too.
    for (const RemoteRequest& r : {adjust, pause, stop, countAway, RemoteRequest{}}) {
        const std::optional<std::string> line = encodeRequest(r);
        ASSERT_TRUE(line);
        // The first newline must also be the last character, since it ends the request; it is cut
        // off before decoding.
        ASSERT_EQ(line->find('\n'), line->size() - 1);
        const std::optional<RemoteRequest> back =
            decodeRequest(std::string_view(*line).substr(0, line->size() - 1));
        ASSERT_TRUE(back) << *line;
        EXPECT_EQ(back->verb, r.verb);
        EXPECT_EQ(back->atAgoMs, r.atAgoMs);
        EXPECT_EQ(back->deltaMs, r.deltaMs);
        EXPECT_EQ(back->pausedTotal, r.pausedTotal);
        EXPECT_EQ(back->project, r.project);
    }
    // A newline in the name would end the request early, so encoding refuses it.
    adjust.project = "two\nlines";
    EXPECT_FALSE(encodeRequest(adjust));
    // Refused here are a negative time ago, a missing project and a surplus word, among others.
    for (const char* bad : {"", "pause -5", "pause x", "adjust 5 running", "adjust x running A",
                            "adjust 5 both A", "show now", "quit", "count-away 3"})
        EXPECT_FALSE(decodeRequest(bad)) << bad;
    // Unlike a request, a reply may hold newlines in its text, even at the end.
    const auto reply = decodeReply(encodeReply({7, "a\nb\n"}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 7);
    EXPECT_EQ(reply->text, "a\nb\n");
    EXPECT_FALSE(decodeReply("shown\n"));
}

} // namespace
} // namespace horavel
