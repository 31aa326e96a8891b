#pragma once
// Whether the user is to be told about saves of data.tlg. A failed save is only logged
// and the next one tries again; but saves that keep failing cost every hour counted
// since, while the window keeps counting as if all were kept. Once they have failed for
// a minute, or five times in a row, the user is told once; once a save works again,
// once more. Plain C++.
#include <chrono>

class SaveWatch {
  public:
    enum class Notice { None, Failing, Working };
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kFailingFor{60};
    static constexpr int kFailuresInARow = 5;

    // A save's outcome at `now`, and what the user is to be told of it.
    Notice saved(bool ok, Clock::time_point now);

  private:
    int m_failures = 0;
    Clock::time_point m_firstFailure;
    bool m_told = false;
};
