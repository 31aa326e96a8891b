#pragma once
// Whether the user is to be told about saves of data.tlg. A failed save is only logged
// and the next one tries again; but saves that keep failing cost every hour counted
// since, while the window keeps counting as if all were kept. Once they have failed for
// a minute, or five times in a row, the user is told once; once a save works again,
// once more. Meanwhile it says when to try again: soon after a first failure, less
// often the longer they go on, so a disk that stays full costs next to nothing. Plain C++.
#include <chrono>

namespace horavel::host {

class SaveWatch {
  public:
    enum class Notice { None, Failing, Working };
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kFailingFor{60};
    static constexpr int kFailuresInARow = 5;

    static constexpr std::chrono::milliseconds kFirstRetry{1000};
    static constexpr std::chrono::milliseconds kLongestRetry{30000};

    // A save's outcome at `now`, and what the user is to be told of it.
    Notice saved(bool ok, Clock::time_point now);
    // After failed saves: the wait before the next try, doubling with each failure in a
    // row from kFirstRetry up to kLongestRetry.
    std::chrono::milliseconds retryAfter() const;

  private:
    int m_failures = 0;
    Clock::time_point m_firstFailure;
    bool m_told = false;
};

} // namespace horavel::host
