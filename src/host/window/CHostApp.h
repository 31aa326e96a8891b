#pragma once
// The application object: one main window, run until it closes. It also owns the ways
// out that do not pass through the window (SIGTERM, SIGINT, SIGHUP, the end of the
// desktop session) and answers later starts in the same folder.
#include "ExitSignals.h"

#include <QApplication>

class InstanceLock;
class EarlyStart;

class CHostApp final : public QApplication {
  public:
    // `lock` holds the start-up folder and outlives the application; the window takes
    // over what `early` set going.
    CHostApp(int& argc, char** argv, InstanceLock& lock, EarlyStart& early);
    // Builds the main window, runs it, and returns the process's exit code.
    int InitInstance();

  private:
    InstanceLock& m_lock;
    EarlyStart& m_early;
    ExitSignals m_signals;
};
