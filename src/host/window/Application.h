#pragma once
// The application object: one main window, run until it closes. It also owns the ways
// out that do not pass through the window (SIGTERM, SIGINT, SIGHUP, the end of the
// desktop session) and answers later starts in the same folder.
#include "ExitSignals.h"

#include <QApplication>

#include <chrono>

namespace horavel::host {

class InstanceLock;
class StartupPrefetch;

class Application final : public QApplication {
  public:
    // `lock` holds the start-up folder and outlives the application; the window takes
    // over what `prefetch` read, and its clock counts from `started`.
    Application(int& argc, char** argv, InstanceLock& lock, StartupPrefetch& prefetch,
                std::chrono::steady_clock::time_point started);
    // Builds the main window, runs it, and returns the process's exit code.
    int run();

  private:
    InstanceLock& m_lock;
    StartupPrefetch& m_prefetch;
    std::chrono::steady_clock::time_point m_started;
    ExitSignals m_signals;
};

} // namespace horavel::host
