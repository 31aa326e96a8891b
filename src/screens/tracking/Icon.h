#pragma once
// A status indicator (running, paused, stopped): an icon that blurs into focus with
// its label sliding in, and out again in reverse. Coming in, it activates and later
// unblocks the tracking buttons valid in its state; going out, it starts the
// indicator of the project's new state.
#include "Clip.h"

namespace horavel::ui {

class Icon final : public Clip {
  public:
    static constexpr double d_label = 12;
    static constexpr int t1_blurred = 2;
    static constexpr int t2_blurred = 10;
    static constexpr int t_label = 12;

    void onConstruct() override;
    // The script of frame `frame` of the indicator's timeline.
    void frameScript(int frame);
    double labelRestX() const { return label_x; }

  private:
    enum class Kind { Running, Paused, Stopped };
    Kind kind() const;
    void activateButtons();
    void unblockButtons();
    void startNext();

    double label_x = 63;
};

} // namespace horavel::ui
