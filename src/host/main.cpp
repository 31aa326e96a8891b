// Horavel: a desktop time tracker.
#include "CHostApp.h"
#include "InstanceLock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool haveDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true; // the caller chose a platform, e.g. offscreen
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv)
{
    // First of all, before anything could write in the folder, and without a display.
    InstanceLock lock(".");
    if (lock.state() == InstanceLock::State::HeldElsewhere) {
        // Another Horavel owns this folder: its window comes forward instead of a
        // second list that would overwrite the first's saves.
        if (lock.askHolderToShow(std::chrono::seconds(3)))
            return 0;
        // Unless it ended meanwhile and the folder is ours now, it is stuck.
        if (lock.state() != InstanceLock::State::Ours) {
            std::fputs("Horavel is already running in this folder and does not answer.\n", stderr);
            return 1;
        }
    }
    if (!haveDisplay()) {
        std::fputs("Horavel needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n", stderr);
        return 1;
    }
    CHostApp app(argc, argv, lock);
    return app.InitInstance();
}
