#pragma once
// What every button of the interface does the same way: it is offered (`active`, its
// face fades in) or withdrawn (the face fades out), it may be `blocked` while something
// else holds the screen, its hover highlight fades in and out, and a press shows a flash
// that fades before the button's action runs. The press flash is never kept, so nothing
// stops it: the action always follows.
//
// A kind of button is a subclass that says how long its fades last and along which
// curves (Motion), where its pictures lie (Pictures, inside the clip `holder()`), what
// its action is, and, through the small hooks below, how the pointer reaches it.
#include "Clip.h"
#include "easing/Tween.h"

#include <optional>

namespace horavel::ui {

class FadingButton {
  public:
    // The curves a button's fades may follow.
    enum class Curve { Type1, Type2In, Type2Out, Type3Out };
    // How a kind of button moves. The face always fades over kFaceTicks and the hover
    // highlight always comes in along Type3Out; the rest differs between kinds.
    struct Motion {
        int hoverTicks; // the hover highlight, in and out
        Curve hoverOut;
        int pressTicks; // the press flash; the action runs on its last tick
        Curve pressFlash;
    };
    // Instance names of the button's pictures inside its holder; null for none.
    struct Pictures {
        const char16_t* face;    // shown while the button is offered
        const char16_t* hovered; // the hover highlight
        const char16_t* pressed; // the press flash
    };
    // Where a button starts.
    struct State {
        bool active;
        bool blocked;
    };
    static constexpr int kFaceTicks = 24;

    FadingButton(const FadingButton&) = delete;
    FadingButton& operator=(const FadingButton&) = delete;
    virtual ~FadingButton() = default;

    // Offers the button: the face fades in from where it stands. Nothing when offered.
    void activate();
    // Withdraws it: the highlights vanish at once, the face fades out. Nothing when
    // not offered.
    void deactivate();
    // The pointer goes elsewhere; a shown hover highlight fades out first.
    void block();
    void unblock();
    // Stops the face or hover fade under way, if any.
    void interruptEasing();
    // The pointer's three events; each does nothing unless the button answers.
    void press();
    void rollOver();
    void rollOut();
    // What the button does, when its press flash has faded.
    virtual void action() = 0;

    bool isActive() const { return active; }
    bool isBlocked() const { return blocked; }
    // Whether a press now would flash and act.
    bool answersPress() const { return takesPress(); }

  protected:
    FadingButton(const Motion& motion, const Pictures& pictures, State start);

    // The clip that holds the pictures and on whose stage the fades run; the action is
    // skipped once it has left the stage.
    virtual Clip& holder() = 0;

    // Whether a press starts the flash: by default while offered and not blocked.
    virtual bool takesPress() const { return active && !blocked; }
    // The pointer may now reach the button (when offered) or may not (when withdrawn,
    // or blocked while offered).
    virtual void pointerReaches(bool on) { static_cast<void>(on); }
    // The end of unblock: by default an offered button lets the pointer reach it again.
    virtual void unblocked();
    // After the hover fade or the press flash has started: the kind's own sounds.
    virtual void rolledOver() {}
    virtual void pressed() {}

    bool active;
    bool blocked;

  private:
    std::shared_ptr<Clip> picture(const char16_t* name);
    // A fade of a picture's opacity along `curve` from where it stands to `to`.
    std::shared_ptr<Easing::Tween> fade(Curve curve, const std::shared_ptr<Clip>& subject, double from,
                                        double by, int ticks, Easing::Callback callback = {},
                                        std::optional<double> percent = std::nullopt);
    std::shared_ptr<Easing::Tween> fadeTo(Curve curve, const char16_t* name, double to, int ticks);

    Motion m_motion;
    Pictures m_pictures;
    std::shared_ptr<Easing::Tween> easing; // the face or hover fade, never the press flash
};

} // namespace horavel::ui
