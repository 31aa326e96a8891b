#pragma once
// The scrollbar's thumb: dragged within its travel while the button is held.
#include "Clip.h"

namespace horavel::ui {

class Scroller final : public Clip {
  public:
    bool isScrolling() const { return scrolling; }
    void onConstruct() override;
    void onPress() override;
    void onRelease() override { endDrag(); }
    void onReleaseOutside() override { endDrag(); }
    void onRollOut() override { endDrag(); }

  private:
    void endDrag();
    bool scrolling = false;
};

} // namespace horavel::ui
