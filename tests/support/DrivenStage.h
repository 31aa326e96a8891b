#pragma once
// The real StageDriver on a harness's stage: a fake single-shot timer on the harness's
// fake clock, and a display that keeps the frames the driver presents, drawn as the
// window draws them (only what changed).
#include "StageDriver.h"
#include "StageHarness.h"

#include <QImage>

#include <cstdint>
#include <optional>

namespace horavel::test {

class FakeTimer final : public TickTimer {
  public:
    explicit FakeTimer(FakeClock& clock) : m_clock(clock) {}
    // When it fires, in the clock's milliseconds; empty when it is not running.
    std::optional<std::int64_t> dueAt;
    void start(int delayMs) override { dueAt = m_clock.now + delayMs; }

  private:
    FakeClock& m_clock;
};

class KeptFrame final : public FrameSink {
  public:
    explicit KeptFrame(Stage& stage) : m_stage(stage) {}
    QImage image;
    int drawn = 0; // presents that changed the frame
    void present() override
    {
        if (!m_stage.needsRender())
            return;
        if (!m_stage.renderChangesInto(image).isEmpty())
            ++drawn;
    }

  private:
    Stage& m_stage;
};

class DrivenStage {
  public:
    // The clock reads 0 when the stage's first frame was entered, as the window's does;
    // the first frame is painted at once.
    explicit DrivenStage(StageHarness& harness)
        : h(harness), timer(harness.clock), shown(*harness.stage), driver(*harness.stage, timer)
    {
        h.clock.now = 0;
        driver.start(shown);
        driver.firstFramePainted();
    }
    StageHarness& h;
    FakeTimer timer;
    KeptFrame shown;
    StageDriver driver;
    int firings = 0;

    // Fires the timer once, at the time it is due. Returns the ticks it ran.
    long fire()
    {
        const long before = h.stage->ticks();
        h.clock.now = *timer.dueAt;
        timer.dueAt.reset();
        ++firings;
        driver.onTimer();
        return h.stage->ticks() - before;
    }
    // Lets the clock run to `ms`, firing the timer whenever it is due on the way.
    void runUntil(std::int64_t ms)
    {
        while (timer.dueAt && *timer.dueAt <= ms)
            fire();
        h.clock.now = ms;
    }
    template <typename Event> void at(std::int64_t ms, Event&& event)
    {
        runUntil(ms);
        driver.deliver(std::forward<Event>(event));
    }
};

} // namespace horavel::test
