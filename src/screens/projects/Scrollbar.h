#pragma once
// The scrollbar of the `projects` screen: keeps the first visible row `idx`, has the
// list eased towards it every tick, glides the thumb after arrow presses, and finishes
// the list's entry by fading in; the screen hears of both.
#include "Clip.h"

namespace horavel::ui {

class Scroller;

class Scrollbar final : public Clip {
  public:
    static constexpr double scroll_min_y = 11;
    static constexpr double scroll_max_y = 230;
    static constexpr int scroller_height_min = 32;
    // The thumb's two caps; one slice a pixel between them.
    static constexpr int kCapHeight = 2;

    // Builds the thumb for the store's count.
    void init();
    // Fades in, then takes the pointer and tells the screen.
    void deploy();
    void block() { blocked = true; }
    void unblock() { blocked = false; }
    bool isBlocked() const { return blocked; }
    void scroll_up();
    void scroll_down();
    void stop_scrolling() { scrolling = false; }
    // The wheel over the list or the scrollbar: as many arrow presses as whole rows it
    // has turned; a part row is kept for the next turn the same way.
    void wheel(const WheelDelta& delta);
    // Arrow steps, if need be, until row `row` is among the `visibleRows` shown.
    void bringIntoView(int row, int visibleRows);
    void clear();

    void onConstruct() override;
    void onEnterFrame() override;
    void onWheel(const WheelDelta& delta) override { wheel(delta); }

    int index() const { return idx; }
    int thumbHeight() const { return n_intermed + 2 * kCapHeight; }
    double effScrollMaxY() const { return eff_scroll_max_y; }
    double effScrollInterval() const { return eff_scroll_interval; }
    bool isGliding() const { return scrolling; }
    std::shared_ptr<Scroller> thumb() const;

  private:
    void shown();

    bool blocked = true;
    bool scrolling = false;
    int idx = 0;
    double scroll_interval = scroll_max_y - scroll_min_y;
    int offlist_projects = 0;
    double eff_scroll_max_y = scroll_max_y;
    double eff_scroll_interval = 0;
    int n_intermed = 0;
    int scroller_dest_y = static_cast<int>(scroll_min_y);
    double scroller_y_shad = scroll_min_y;
    double wheel_rows = 0; // turned but not yet a whole row; positive towards the top
};

} // namespace horavel::ui
