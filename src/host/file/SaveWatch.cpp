/*
 * Counts failed saves in a row, so that one run of them brings at most one failure notice and one
 * recovery notice, and sets the wait before the next try by the same count.
 */
#include "SaveWatch.h"

#include <algorithm>

namespace horavel::host {

SaveWatch::Notice SaveWatch::saved(bool ok, Clock::time_point now)
{
    if (ok) {
        const bool told = m_told;
        m_failures = 0;
        m_told = false;
        return told ? Notice::Working : Notice::None;
    }
    if (m_failures++ == 0)
        m_firstFailure = now;
    if (m_told || (m_failures < kFailuresInARow && now - m_firstFailure < kFailingFor))
        return Notice::None;
    m_told = true;
    return Notice::Failing;
}

std::chrono::milliseconds SaveWatch::retryAfter() const
{
    std::chrono::milliseconds wait = kFirstRetry;
    // Three failures double 1000 ms twice, to 4000; six reach 32000, which the last line cuts to
    // 30000.
    for (int i = 1; i < m_failures && wait < kLongestRetry; ++i)
        wait *= 2;
    return std::min(wait, kLongestRetry);
}

} // namespace horavel::host
