#pragma once
// The screen the stage shows: it holds typed references to its parts, which report to
// it what happened, and keeps the rules that span them. The interface's context keeps
// the current one; the main timeline's frame for a screen makes it.
#include "Accessible.h"

namespace horavel::ui {

class Screen {
  public:
    virtual ~Screen() = default;
    Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // What a screen reader is told the screen is.
    virtual AccessInfo describe() const = 0;
    // Whether projects that came from elsewhere (another version of the data file) can
    // be shown now, and showing the store's projects again; only a list can.
    virtual bool showsStoreAtRest() const { return false; }
    virtual void showStoreAgain() {}
};

} // namespace horavel::ui
