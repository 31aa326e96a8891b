#include "StageDriver.h"

#include <algorithm>

namespace horavel {

// Marks a tick as running for as long as it runs, however it ends.
class StageDriver::TickScope {
  public:
    explicit TickScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~TickScope() { m_flag = false; }
    TickScope(const TickScope&) = delete;
    TickScope& operator=(const TickScope&) = delete;

  private:
    bool& m_flag;
};

StageDriver::StageDriver(Stage& stage, TickTimer& timer) : m_stage(stage), m_timer(timer)
{
}

void StageDriver::start(FrameSink& display)
{
    m_display = &display;
    m_nextTick = kTickParts;
    schedule();
}

void StageDriver::onTimer()
{
    assert(!m_inTick && "the timer fired in the middle of a tick");
    if (m_resting)
        runWaitedTicks();
    else
        runTick();
    present();
    schedule();
}

bool StageDriver::firstFramePainted()
{
    assert(!m_inTick && "a frame was painted in the middle of a tick");
    if (m_firstFramePainted)
        return false;
    m_firstFramePainted = true;
    if (now() < m_nextTick) {
        schedule();
        return false;
    }
    // The second tick is overdue: it runs, and its frame is shown, straight away.
    onTimer();
    return true;
}

void StageDriver::runTick()
{
    {
        TickScope scope(m_inTick);
        m_stage.tick();
    }
    const std::int64_t t = now();
    m_nextTick += kTickParts;
    if (m_nextTick < t)
        m_nextTick = t + kTickParts;
}

void StageDriver::runWaitedTicks()
{
    if (!m_resting)
        return;
    m_resting = false;
    const std::int64_t t = now();
    // A rest lasts a second at most; more ticks due means the process was kept from
    // running, and those are lost, as ticks that come late always are.
    TickScope scope(m_inTick);
    for (int n = 0; m_nextTick <= t && n < Stage::kTicksPerSecond; ++n) {
        // The first whole millisecond at which it was due: what the clock would have
        // read had the timer woken the process for it.
        m_stage.tick(wholeMsFrom(m_nextTick));
        m_nextTick += kTickParts;
    }
    if (m_nextTick < t)
        m_nextTick = t + kTickParts;
}

void StageDriver::present()
{
    if (m_display)
        m_display->present();
}

void StageDriver::schedule()
{
    if (!m_display)
        return;
    const long ticks = m_stage.ticks();
    const long until = std::min(m_stage.restsUntil(), ticks + Stage::kTicksPerSecond);
    m_resting = until > ticks + 1;
    std::int64_t due = m_nextTick + (until - ticks - 1) * kTickParts;
    if (!m_firstFramePainted)
        due = std::max(due, kFirstFrameWaitMs * kParts);
    m_timer.start(static_cast<int>(std::max<std::int64_t>(0, wholeMsFrom(due - now()))));
}

} // namespace horavel
