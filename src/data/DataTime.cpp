// Time accounting: totals follow the millisecond clock, not the ticks.
#include "Data.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace horavel {

void Data::resume()
{
    ms = m_host.getTimer();
    m_stretchStart = ms;
    m_stretchEnd = -1;
    running = true;
    paused = false;
}

void Data::pause()
{
    engage(); // credit the running time up to now before the state changes
    if (!paused && valid(prj)) {
        ms_paused[prj] += endStretchEarlier(); // as if paused at the stretch's end
        totalsChanged(prj);
    }
    paused = true;
    flush();
}

void Data::stop()
{
    engage();
    if (!paused)
        endStretchEarlier(); // the time after the stretch's end counts for nothing
    running = false;
    paused = false;
    flush();
}

bool Data::endStretchAt(std::int64_t at)
{
    if (!running || paused || !valid(prj) || at < m_stretchStart || at > m_host.getTimer())
        return false;
    m_stretchEnd = at;
    return true;
}

double Data::endStretchEarlier()
{
    const std::int64_t end = std::exchange(m_stretchEnd, -1);
    if (end < 0 || !valid(prj) || ms <= end)
        return 0;
    const auto after = static_cast<double>(ms - end);
    double& total = ms_runtime[static_cast<std::size_t>(prj)];
    if (!std::isnan(total)) // a damaged total stays what it is
        total = std::max(0.0, total - after);
    totalsChanged(prj);
    return after;
}

Data::Correction Data::adjustTotal(int j, std::int64_t deltaMs, bool pausedTotal)
{
    if (!valid(j))
        return Correction::NoProject;
    // The time counted up to now belongs to the total before the correction.
    if (j == prj)
        engage();
    double& total =
        pausedTotal ? ms_paused[static_cast<std::size_t>(j)] : ms_runtime[static_cast<std::size_t>(j)];
    if (std::isnan(total) || std::isinf(total))
        return Correction::NotANumber;
    const double corrected = total + static_cast<double>(deltaMs);
    if (corrected < 0)
        return Correction::BelowZero;
    total = corrected;
    totalsChanged(j);
    return Correction::Done;
}

std::int64_t Data::movePausedToRunning(int j, std::int64_t amount)
{
    if (!valid(j) || amount <= 0)
        return 0;
    if (j == prj)
        engage();
    double& pausedMs = ms_paused[static_cast<std::size_t>(j)];
    double& runningMs = ms_runtime[static_cast<std::size_t>(j)];
    if (!std::isfinite(pausedMs) || !std::isfinite(runningMs))
        return 0;
    // Compared as doubles: a damaged file may hold a total no integer can.
    const std::int64_t moved =
        pausedMs >= static_cast<double>(amount) ? amount : static_cast<std::int64_t>(pausedMs);
    if (moved <= 0)
        return 0;
    pausedMs -= static_cast<double>(moved);
    runningMs += static_cast<double>(moved);
    totalsChanged(j);
    return moved;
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
        totalsChanged(prj);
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
