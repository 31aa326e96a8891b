// Horavel: a desktop time tracker.
#include "CHostApp.h"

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
    if (!haveDisplay()) {
        std::fputs("Horavel needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n", stderr);
        return 1;
    }
    CHostApp app(argc, argv);
    return app.InitInstance();
}
