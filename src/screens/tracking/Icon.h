#pragma once
// A status indicator (running, paused, stopped): an icon that blurs into focus with
// its label sliding in, and out again in reverse. It tells the screen when it comes
// in, when it has settled and when it has gone.
#include "Clip.h"
#include "TrackingScreen.h"

namespace horavel::ui {

// The indicator's 44-frame timeline; its symbol's sounds and labels sit on these too.
namespace icon_frame {
inline constexpr int kRest = 1;      // out of sight, stopped
inline constexpr int kIn = 2;        // label "in": the blurred icon shows up
inline constexpr int kFocus = 4;     // the sharp icon comes into focus
inline constexpr int kLabelIn = 9;   // the label slides in
inline constexpr int kSettled = 21;  // stopped, buttons usable
inline constexpr int kOut = 22;      // label "out": out of focus
inline constexpr int kLabelOut = 30; // the label leaves
inline constexpr int kFadeOut = 32;  // icon and label fade away
inline constexpr int kHandOver = 44; // the last frame: the next indicator takes over
} // namespace icon_frame

class Icon final : public Clip {
  public:
    static constexpr double d_label = 12;
    static constexpr int t1_blurred = 2;
    static constexpr int t2_blurred = 10;
    static constexpr int t_label = 12;
    // The label slides out two ticks slower than it came in, and fades out meanwhile.
    static constexpr int kLabelOutExtraTicks = 2;
    static constexpr int kLabelFadeOutTicks = 12;
    // Where the label rests in every indicator.
    static constexpr double kLabelX = 63, kLabelY = 19;

    void onConstruct() override;
    // The script of frame `frame` of the indicator's timeline.
    void frameScript(int frame);
    double labelRestX() const { return label_x; }
    // The project's state, to a screen reader, from the moment the indicator comes in
    // until it starts to go out.
    AccessInfo describe() const override;

  private:
    using Kind = TrackingScreen::Indicator;
    // Which indicator this is, by its instance name.
    Kind kind() const;

    double label_x = kLabelX;
};

} // namespace horavel::ui
