// Time accounting: totals follow the millisecond clock, not the ticks.
#include "Data.h"

namespace horavel {

void Data::resume()
{
    ms = m_host.getTimer();
    running = true;
    paused = false;
}

void Data::pause()
{
    engage(); // credit the running time up to now before the state changes
    paused = true;
    flush();
}

void Data::stop()
{
    engage();
    running = false;
    paused = false;
    flush();
}

void Data::saveOnExit()
{
    if (!running)
        return;
    engage();
    flush();
}

void Data::engage()
{
    // Stopped: nothing to credit, and `ms` stays as it is.
    if (!running)
        return;
    // One clock reading per step.
    const std::int64_t t = m_host.getTimer();
    // The whole interval since the last reading, so late ticks lose nothing.
    if (valid(prj)) {
        auto& total = paused ? ms_paused[prj] : ms_runtime[prj];
        total += static_cast<double>(t - ms);
    }
    // The next step credits from this reading on.
    ms = t;
}

bool Data::isRunning() const
{
    return running;
}

bool Data::isPaused() const
{
    return paused;
}

Text Data::getRuntime(int _j, DurationForm _colons) const
{
    return durationText(runtimeTotal(_j), _colons);
}

Text Data::getPaused(int _j, DurationForm _colons) const
{
    return durationText(pausedTotal(_j), _colons);
}

} // namespace horavel
