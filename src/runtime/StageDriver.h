#pragma once
// What keeps the stage going in time: the one timer of the tick clock, the rests the
// stage allows between events, the wait for the first frame, the late-tick rule, and the
// one path by which input reaches the stage. It needs no display: the host gives it a
// timer and something that shows frames, tests give it fakes.
#include "Stage.h"

#include <cassert>
#include <cstdint>

namespace horavel {

// One single-shot timer of the host's event loop; when it fires the host calls
// StageDriver::onTimer().
class TickTimer {
  public:
    virtual ~TickTimer() = default;
    // Fires once, `delayMs` from now; starting it again replaces the earlier start.
    virtual void start(int delayMs) = 0;
};

// What shows the stage's frames.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Draws and shows what changed since the last frame; nothing when nothing changed.
    virtual void present() = 0;
};

class StageDriver {
  public:
    static constexpr double kTickMs = 1000.0 / Stage::kTicksPerSecond;
    // The second tick waits this long at most for the first frame to be painted.
    static constexpr std::int64_t kFirstFrameWaitMs = 1000;

    // Time is read from the stage's clock, whose zero is when the stage's first frame
    // was entered.
    StageDriver(Stage& stage, TickTimer& timer);
    StageDriver(const StageDriver&) = delete;
    StageDriver& operator=(const StageDriver&) = delete;

    // Starts the clock: the second tick is due a tick after the first, and not before
    // the first frame has been painted (or the wait for it is over).
    void start(FrameSink& display);
    // The timer fired.
    void onTimer();
    // The first frame is on screen: the ticks may go on from it. Returns true when the
    // second tick was overdue and ran at once (its frame is then worth painting now).
    bool firstFramePainted();

    // The one path of input: the ticks a rest waited out run first, each at the time it
    // was due; then `event` reaches the stage; then what changed is shown and the stage
    // is asked again how long it may rest, so that what the event started moves from the
    // next tick on. Nothing a tick does waits in an event loop of its own (the export's
    // dialog answers later), so no event arrives in the middle of one.
    template <typename Event> void deliver(Event&& event)
    {
        assert(!m_inTick && "an event arrived in the middle of a tick");
        runWaitedTicks();
        event(m_stage);
        present();
        schedule();
    }

    // Whether the timer is waiting out ticks the stage can do without.
    bool resting() const { return m_resting; }
    // When the next tick is due, in the clock's milliseconds.
    double nextTickDueMs() const { return static_cast<double>(m_nextTick) / kParts; }

  private:
    class TickScope;
    // Times are kept in parts of a millisecond in which a tick period is whole, so that
    // due times add up without drifting off the millisecond they fall on.
    static constexpr std::int64_t kParts = Stage::kTicksPerSecond;
    static constexpr std::int64_t kTickParts = 1000;
    static_assert(kTickParts == 1000 * kParts / Stage::kTicksPerSecond);
    std::int64_t now() const { return m_stage.clock().getTimer() * kParts; }
    // The first whole millisecond at or after `parts`.
    static std::int64_t wholeMsFrom(std::int64_t parts) { return (parts + kParts - 1) / kParts; }
    // One tick now; a late one is simply late: the next is due a tick from now.
    void runTick();
    // The ticks a rest waited out that are due by now, each at the time it was due.
    void runWaitedTicks();
    void present();
    // Asks the stage how long it may rest and starts the timer for the tick due then.
    void schedule();

    Stage& m_stage;
    TickTimer& m_timer;
    FrameSink* m_display = nullptr;
    std::int64_t m_nextTick = kTickParts;
    bool m_firstFramePainted = false;
    // While the stage rests the timer wakes the process only when the rest ends, or a
    // second on to keep the waited ticks few; the ticks in between run when it wakes.
    bool m_resting = false;
    // Only for the checks that nothing enters the stage while a tick runs.
    bool m_inTick = false;
};

} // namespace horavel
