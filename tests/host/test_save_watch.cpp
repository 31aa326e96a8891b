#include "SaveWatch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace horavel::host;

namespace horavel::test {
namespace {

using Notice = SaveWatch::Notice;
using namespace std::chrono_literals;

// A run of saves, each a second after the one before unless it says otherwise, and
// what the user is told after each.
struct Save {
    bool ok;
    std::chrono::seconds after = 1s;
};

std::vector<Notice> notices(const std::vector<Save>& saves)
{
    SaveWatch watch;
    SaveWatch::Clock::time_point now{};
    std::vector<Notice> told;
    for (const Save& save : saves) {
        now += save.after;
        told.push_back(watch.saved(save.ok, now));
    }
    return told;
}

TEST(SaveWatch, TellsOnceWhenSavesKeepFailingAndOnceWhenTheyWorkAgain)
{
    const Notice N = Notice::None, F = Notice::Failing, W = Notice::Working;
    struct Case {
        const char* label;
        std::vector<Save> saves;
        std::vector<Notice> told;
    };
    const Case cases[] = {
        {"saves that work say nothing", {{true}, {true}, {true}}, {N, N, N}},
        {"four failures in a row say nothing, and neither does the save after",
         {{false}, {false}, {false}, {false}, {true}},
         {N, N, N, N, N}},
        {"the fifth failure in a row tells, the sixth does not, the next save that works tells",
         {{false}, {false}, {false}, {false}, {false}, {false}, {true}, {true}},
         {N, N, N, N, F, N, W, N}},
        {"a minute of failing tells at the first failure after it",
         {{false}, {false, 30s}, {false, 29s}, {false, 2s}, {true}},
         {N, N, N, F, W}},
        {"a save that works starts the count again",
         {{false}, {false}, {false}, {false}, {true}, {false}, {false}, {false}, {false}, {false}},
         {N, N, N, N, N, N, N, N, N, F}},
        {"after the news that saving works, failing again tells again",
         {{false}, {false}, {false}, {false}, {false}, {true}, {false, 61s}, {false, 61s}},
         {N, N, N, N, F, W, N, F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(notices(c.saves), c.told);
    }
}

// While saves fail, the next try comes sooner after one failure than after many, and
// never longer than the longest wait; a save that works starts again from the first.
TEST(SaveWatch, TriesAgainLessOftenTheLongerSavesFail)
{
    using std::chrono::milliseconds;
    SaveWatch watch;
    SaveWatch::Clock::time_point now{};
    std::vector<milliseconds> waits;
    for (int i = 0; i < 8; ++i) {
        watch.saved(false, now += 1s);
        waits.push_back(watch.retryAfter());
    }
    const std::vector<milliseconds> expected = {1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s};
    EXPECT_EQ(waits, expected);
    watch.saved(true, now += 1s);
    watch.saved(false, now += 1s);
    EXPECT_EQ(watch.retryAfter(), SaveWatch::kFirstRetry);
}

} // namespace
} // namespace horavel::test
