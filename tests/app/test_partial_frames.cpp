// Frames drawn only where something changed, on the real interface: a scripted session
// played on two stages alike, one whose frame is only ever brought up to date (as the
// window does) and one drawn whole after every step, must show the same pixels at every
// step; and while a project runs, what is redrawn is the header's totals, not the stage.
#include "AppHarness.h"
#include "TextField.h"
#include "screens/tracking/Header.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace horavel::test {
namespace {

using Action = std::function<void(AppHarness&)>;

Action clickAt(double x, double y)
{
    return [x, y](AppHarness& h) { h.click(x, y); };
}
Action moveTo(double x, double y)
{
    return [x, y](AppHarness& h) { h.move(x, y); };
}
Action wheel(double lines)
{
    return [lines](AppHarness& h) { h.stage->mouseWheel({150, 41}, {lines, 0}); };
}

constexpr int kSteps = 1500;
constexpr int kRunFrom = 400, kRunUntil = 560; // a project runs, its buttons still, between these steps

// Hover over rows, a slow and a quick double press, the tracking screen with a project
// running, paused and stopped, the way back, New Task with typing and its caret, the
// wheel over the long list, and every fade in between.
std::multimap<int, Action> session()
{
    std::multimap<int, Action> s;
    s.emplace(90, moveTo(150, 41));
    s.emplace(110, moveTo(150, 65));
    s.emplace(130, moveTo(150, 41));
    s.emplace(150, clickAt(150, 41));
    s.emplace(175, clickAt(150, 41));
    s.emplace(200, clickAt(150, 41));
    s.emplace(203, clickAt(150, 41)); // in time: the project opens
    s.emplace(204, moveTo(300, 200));
    s.emplace(300, clickAt(11 + 64, 129)); // resume
    s.emplace(301, moveTo(300, 200));
    s.emplace(kRunUntil, clickAt(140 + 64, 129)); // pause
    s.emplace(561, moveTo(300, 200));
    s.emplace(700, clickAt(269 + 56, 129)); // stop
    s.emplace(701, moveTo(300, 200));
    s.emplace(900, clickAt(381 + 63, 129)); // back to the list
    s.emplace(901, moveTo(300, 200));
    s.emplace(1050, wheel(-3));
    s.emplace(1070, wheel(2));
    s.emplace(1100, clickAt(40, 32)); // New Task
    s.emplace(1101, moveTo(300, 240));
    s.emplace(1130, [](AppHarness& h) { h.type(u"Hi"); });
    s.emplace(1200, [](AppHarness& h) { h.type(u" there"); });
    s.emplace(1300, clickAt(164, 189)); // create
    s.emplace(1301, moveTo(300, 240));
    s.emplace(1400, moveTo(150, 65));
    return s;
}

// Device pixels in a region.
long pixels(const QRegion& region)
{
    long n = 0;
    for (const QRect& r : region)
        n += static_cast<long>(r.width()) * r.height();
    return n;
}

class PartialFrames : public ::testing::TestWithParam<double> {};

TEST_P(PartialFrames, KeptFrameEqualsAFrameDrawnWholeAtEveryStep)
{
    const double ratio = GetParam();
    AppHarness kept(startupWithProjects(25));
    AppHarness whole(startupWithProjects(25));
    QImage shown;
    kept.stage->renderChangesInto(shown, ratio);
    int partial = 0;
    long runningMost = 0;
    QRegion runningArea;
    // The step's events, then its tick, each followed by a frame where the window would
    // draw one.
    const auto events = session();
    auto compare = [&](int step, const char* when) {
        const QImage reference = whole.stage->renderImage(ratio);
        const QRegion redrawn =
            kept.stage->needsRender() ? kept.stage->renderChangesInto(shown, ratio) : QRegion();
        if (shown != reference) { // counted only when they differ: the count is slow
            ASSERT_EQ(differingPixels(shown, reference), 0) << when << " step " << step;
        }
        if (!redrawn.isEmpty() && redrawn != QRegion(shown.rect())) {
            ++partial;
            if (step > kRunFrom && step < kRunUntil) {
                runningMost = std::max(runningMost, pixels(redrawn));
                runningArea += redrawn;
            }
        }
    };
    QRectF totals; // the header's two total fields on the stage, while the project runs
    for (int step = 1; step <= kSteps; ++step) {
        if (step == kRunFrom)
            if (const auto header = kept.on<ui::Header>(u"header_mcl"))
                for (const Text name : {u"total_tf", u"paused_tf"})
                    if (const auto field = header->child<TextField>(name))
                        totals |= field->stageBounds();
        const auto [first, last] = events.equal_range(step);
        for (AppHarness* h : {&kept, &whole}) {
            h->clock.now = 5000 + 42 * (step - 1) + 21;
            for (auto it = first; it != last; ++it)
                it->second(*h);
        }
        if (first != last) {
            ASSERT_NO_FATAL_FAILURE(compare(step, "events of"));
        }
        for (AppHarness* h : {&kept, &whole}) {
            h->clock.now = 5000 + 42 * step;
            h->stage->tick();
        }
        ASSERT_NO_FATAL_FAILURE(compare(step, "tick of"));
    }
    // The session went where it was meant to: a project was made, and most frames were
    // drawn in part.
    EXPECT_EQ(kept.data().getNumberOfProjects(), 26);
    EXPECT_GT(partial, 300);
    // While the project ran, only the rows of the header's totals were redrawn: a small
    // part of the stage.
    ASSERT_FALSE(totals.isEmpty());
    ASSERT_GT(runningMost, 0);
    EXPECT_LT(runningMost, shown.width() * shown.height() / 8);
    const QRect totalRows(0, static_cast<int>((totals.top() - 1) * ratio) - 1, shown.width(),
                          static_cast<int>((totals.height() + 2) * ratio) + 3);
    EXPECT_TRUE((runningArea - QRegion(totalRows)).isEmpty())
        << "rows " << runningArea.boundingRect().top() << " to " << runningArea.boundingRect().bottom();
}

INSTANTIATE_TEST_SUITE_P(Ratios, PartialFrames, ::testing::Values(1.0, 1.5));

} // namespace
} // namespace horavel::test
