#pragma once
// The save that must happen before the process ends, whichever way it ends. The
// application runs it on its orderly ways out; a process-exit hook runs it when
// something calls exit() while the event loop still runs (Qt's xcb plugin does when
// the X server goes away). Either way it runs at most once. Plain C++: the hook runs
// only the given function, on the thread that created this object, and nothing else.
#include <functional>
#include <thread>

namespace horavel::host {

class ExitSave {
  public:
    // Arms the process-exit hook with `save`. One instance at a time. The hook runs
    // before the destructors of the static objects (function-local statics, Qt's global
    // statics, loggers) built before this arming, and after those of the ones built
    // later: arm it once everything the save uses exists, never ahead of it (at the
    // start of main(), say, every static that Qt and the window build would be gone
    // before the save runs).
    explicit ExitSave(std::function<void()> save);
    // Disarms the hook: after this, exit() runs nothing of ours.
    ~ExitSave();
    ExitSave(const ExitSave&) = delete;
    ExitSave& operator=(const ExitSave&) = delete;

    // The first call saves; later calls, and the hook after one, do nothing.
    void run();

  private:
    static void atProcessExit();

    std::function<void()> m_save;
    std::thread::id m_owner;
    bool m_done = false;
};

} // namespace horavel::host
