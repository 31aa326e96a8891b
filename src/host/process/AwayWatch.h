#pragma once
// Time away from the desk, and time asleep, while a project runs: when the user has
// been away for the threshold (`horavel --away-after`), the project is paused as of
// the moment they left, so that the time away lies in its paused total; once they are
// back one notice tells them, and "Count as work" moves that time back to the running
// total and resumes. Time the machine slept through while the project ran is time
// away too. With no threshold nothing here changes a total.
//
// Plain C++: the clocks, the session's idle time and lock, the store and the buttons
// are the Host's, so that tests drive all of them.
#include "Text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace horavel {
class Data;
}

namespace horavel::host {

class AwayWatch {
  public:
    // What the session says: how long since the last input, whether the screen is
    // locked. `answered` is false when no source told anything.
    struct Reading {
        bool answered = false;
        std::optional<std::int64_t> idleMs;
        bool locked = false;
    };

    // One time away, told to the user once they are back.
    struct Absence {
        int id = 0;
        int project = -1; // where it was in the list; checked against `name` before use
        Text name;
        std::int64_t awayMs = 0;  // from leaving to coming back, time asleep included
        std::int64_t sleptMs = 0; // of which the machine slept
        // How long before the notice the user came back (the notice's own delay).
        std::int64_t backAgoMs = 0;
    };

    class Host {
      public:
        virtual ~Host() = default;
        // The store's clock, in ms: it stops while the machine sleeps.
        virtual std::int64_t now() = 0;
        // A clock that runs on while the machine sleeps, in ms; read right after now(),
        // whose reading its lead over the store's clock is taken against.
        virtual std::int64_t bootNow() = 0;
        // The threshold as set now; nothing when away detection is off.
        virtual std::optional<std::int64_t> thresholdMs() = 0;
        // Null until the store exists.
        virtual Data* store() = 0;
        // Asks the session for a Reading, answered through AwayWatch::read(), now or later.
        virtual void ask() = 0;
        // Pause pressed on the tracking screen, the running stretch ending at `at` (the
        // store's clock); false when it cannot be pressed now.
        virtual bool pauseAsOf(std::int64_t at) = 0;
        // Resume pressed; false when it cannot be pressed now.
        virtual bool resume() = 0;
        // A change to the store, made as input makes one; then saved and shown.
        virtual void change(const std::function<void(Data&)>& change) = 0;
        // The notice of an absence, and its withdrawal once answered.
        virtual void tell(const Absence& absence) = 0;
        virtual void withdraw(const Absence& absence) = 0;
        // Away detection is on, but the session tells neither idle time nor a lock.
        virtual void noSource() = 0;
    };

    explicit AwayWatch(Host& host);

    // After every run of ticks (at least once a second): notices a sleep, a change of
    // the store's state, a threshold set or cleared, and asks the session when due.
    // Cheap when nothing is due.
    void afterTicks();
    // The session's answer to Host::ask().
    void read(const Reading& reading);
    // The screen was locked or unlocked (a signal): the session is asked at once.
    void lockChanged(bool locked);
    // The machine is about to sleep: the last moment before it.
    void sleeping();

    // "Count as work": the absence `id` (0: every one told and not yet answered) moved
    // to the running total, and its project resumed where it is open and paused.
    // Returns what was done with each; empty when nothing waited. An absence whose
    // project is gone moves nothing.
    struct Counted {
        Absence absence;
        std::int64_t movedMs = 0; // less than awayMs when the paused total holds less
        bool resumed = false;
    };
    std::vector<Counted> countAsWork(int id);
    const std::vector<Absence>& told() const { return m_told; }

    // No sleep is shorter than this: clocks read one after the other drift apart less.
    static constexpr std::int64_t kSleepAtLeastMs = 1000;
    // While the user is away, the session is asked this often whether they are back.
    static constexpr std::int64_t kBackCheckMs = 1000;
    // After the store's state changes, so long passes before the threshold is read again.
    static constexpr std::int64_t kSettingCheckMs = 1000;

  private:
    enum class State {
        Off,      // nothing to watch: no threshold, or no project running
        Watching, // a project runs: the session is asked when the threshold may be reached
        Pausing,  // Pause pressed as of the moment the user left; waiting for it to act
        Away,     // paused by this watch; waiting for the user to come back
    };
    // The threshold, read again from the host at most once every kSettingCheckMs.
    std::optional<std::int64_t> threshold(std::int64_t now);
    void startWatching(std::int64_t now);
    // Pause pressed as of `left`.
    void leave(std::int64_t left, std::int64_t now);
    // The user is back since `at`: they are told.
    void comeBack(std::int64_t at);
    // The machine slept `gap` ms; `before` is the store's clock just before.
    void slept(std::int64_t gap, std::int64_t before);
    bool stillTheAbsentProject(const Data& data) const;
    // Where the absence's project is now in the list; -1 when it is gone.
    int findProject(const Data& data, const Absence& absence) const;

    Host& m_host;
    State m_state = State::Off;
    std::optional<std::int64_t> m_threshold;
    std::int64_t m_thresholdReadAt = 0;
    bool m_haveThreshold = false;
    std::int64_t m_nextAsk = 0;
    bool m_asking = false;
    bool m_toldNoSource = false;
    // The boot clock's lead over the store's: it grows by every sleep.
    std::optional<std::int64_t> m_lead;
    std::int64_t m_lastNow = 0;
    std::optional<std::int64_t> m_sleptAt; // the store's clock before the last sleep
    // Sleep while a project ran, already in its paused total, its pause still to come.
    std::int64_t m_pendingSlept = 0;
    std::int64_t m_sleepLeft = 0;
    // The absence under way (Pausing, Away).
    Absence m_absence;
    std::int64_t m_left = 0;       // the store's clock when the user left
    std::int64_t m_quietSince = 0; // the start of the quiet the session last told of
    std::int64_t m_lockedAt = -1;  // when the lock was last seen, -1 unlocked
    std::int64_t m_pauseAskedAt = 0;
    int m_nextId = 1;
    std::vector<Absence> m_told;
};

} // namespace horavel::host
