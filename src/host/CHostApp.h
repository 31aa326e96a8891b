#pragma once
// The application object: one main window, run until it closes.
#include <QApplication>

class CHostApp final : public QApplication {
public:
    CHostApp(int& argc, char** argv);
    // Builds the main window, runs it, and returns the process's exit code.
    int InitInstance();
};
