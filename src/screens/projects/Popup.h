#pragma once
// What the two popups share: a veil and a box over the whole stage, two capsule
// buttons with hover and press highlights, one press per opening, and the way back to
// the screen (rebuilt in place, or the other layout when the count crosses 19).
#include "Clip.h"
#include "easing/Tween.h"

namespace horavel::ui {

class Popup : public Clip {
  public:
    virtual void deploy();
    void rollOverBtn(int _j);
    void rollOutBtn(int _j);
    void pressBtn(int _j);
    void interruptEasing(int _j);
    virtual void action_1() = 0;
    void action_2();

    bool buttonsBlocked() const { return block_buttons; }
    void onLoad() override;

  protected:
    // Whether the hit areas stay in the Tab order.
    virtual bool hitAreasTabEnabled() const = 0;
    // The end of the first button's action, once the store changed and was saved: the
    // other layout takes over, or this one rebuilds in place.
    void switchOrRebuild(bool moveToOtherLayout, const char* otherLabel);
    virtual void closing() {}

    bool block_buttons = false;

  private:
    std::shared_ptr<Easing::Tween>& handle(int _j) { return _j == 1 ? easing_1 : easing_2; }
    std::shared_ptr<Clip> picture(const char* kind, int _j) const;

    std::shared_ptr<Easing::Tween> easing_1;
    std::shared_ptr<Easing::Tween> easing_2;
};

} // namespace horavel::ui
