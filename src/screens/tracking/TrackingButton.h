#pragma once
// One of the four buttons of the tracking screen: start or resume, pause, stop, back.
// Acts 20 ticks after a press, when its press highlight has faded; the status
// indicators activate and unblock the buttons valid in each state.
#include "Clip.h"
#include "Sound.h"
#include "easing/Tween.h"

namespace horavel::ui {

class TrackingButton final : public Clip {
  public:
    // Button `id` (0 to 3) of the screen `from` is on, if it is there.
    static std::shared_ptr<TrackingButton> onScreen(const DisplayObject& from, int id);

    int getID() const;
    void activate();
    void deactivate();
    void block();
    void unblock();
    void interruptEasing();
    void action();

    void onConstruct() override;
    void onPress() override;
    void onRollOver() override;
    void onRollOut() override;

    bool isActive() const { return active; }
    bool isBlocked() const { return blocked; }

  private:
    std::shared_ptr<Clip> part(const char16_t* name) const { return child<Clip>(name); }
    // A Type3Out fade of a part to `to` from where it stands.
    void fade(const char16_t* partName, double to, int ticks);

    bool active = false;
    bool blocked = true;
    std::shared_ptr<Easing::Tween> easing;
    Sound roll_over_snd;
    Sound press_snd;
};

} // namespace horavel::ui
