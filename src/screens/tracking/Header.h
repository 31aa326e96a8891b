#pragma once
// The header of the tracking screen: the project's name, started time and live totals
// with colons that blink once a second, and a save every 92 ticks spent counting.
#include "Clip.h"

namespace horavel::ui {

class Header final : public Clip {
  public:
    static constexpr int kSaveEveryTicks = 92;
    static constexpr int kFadeInTicks = 14;

    // The entry step when the tracking screen is reached.
    void enter();
    void onConstruct() override { listenEnterFrame(); }
    void onEnterFrame() override;
    // Not while the totals count, nor while a stopped total waits to be shown again.
    bool restsOnTick() const override;
    // While a total counts: until the colons go, the next save, or the tick before the
    // counting total may show its next second.
    long restsUntilTick(long now) const override;

    int savesCounter() const { return tf; }
    // Shows the store's totals now, as they are after a correction from elsewhere.
    void showTotalsAgain();

    // To a screen reader: four labels, the project's name, its started time and its two
    // totals, read from the store whenever asked (they raise nothing as they count).
    AccessInfo describe() const override { return {AccessRole::Group, u"Project"}; }
    int accessItemCount() const override { return kLabels; }
    AccessInfo describeItem(int item) const override;

  private:
    static constexpr int kLabels = 4;
    Text prev_total;
    Text prev_paused;
    // A total that changed shows with colons; this many ticks later without them (the
    // blink), and once the clock stops, with them again at the second tick count.
    static constexpr int kColonsOffTick = 11;
    static constexpr int kColonsBackTick = 24;
    int t1 = 0;
    int t2 = 0;
    int tf = 0;
};

} // namespace horavel::ui
