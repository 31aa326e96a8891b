#pragma once
// One of the four buttons of the tracking screen: start or resume, pause, stop, back.
// Acts 20 ticks after a press, when its press highlight has faded; the status
// indicators activate and unblock the buttons valid in each state. The pointer reaches
// the button itself, over its whole box; it plays its own sounds.
#include "Clip.h"
#include "Sound.h"
#include "screens/FadingButton.h"

namespace horavel::ui {

class TrackingButton final : public Clip, public FadingButton {
  public:
    // The four buttons, by the id in their instance names.
    enum Id : int { kStart = 0, kPause = 1, kStop = 2, kBack = 3 };

    TrackingButton();

    int getID() const;
    void action() override;
    // A button named by what it does; the first resumes a paused project.
    AccessInfo describe() const override;

    void onConstruct() override;
    void onPress() override { press(); }
    void onRollOver() override { rollOver(); }
    void onRollOut() override { rollOut(); }
    // Tab passes over a button that is withdrawn or blocked, as the pointer does.
    bool isTabStop() const override { return isInteractive() && answersPress(); }

  protected:
    Clip& holder() override { return *this; }
    // Withdrawn or blocked alike: only unblock lets the pointer in again, an offered
    // button staying blocked until then.
    void pointerReaches(bool on) override;
    // A button unblocked under a resting pointer lights up without waiting for a move.
    void unblocked() override { becameUsable(); }
    void rolledOver() override { roll_over_snd.start(); }
    void pressed() override { press_snd.start(); }

  private:
    Sound roll_over_snd;
    Sound press_snd;
};

} // namespace horavel::ui
