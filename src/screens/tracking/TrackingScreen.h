#pragma once
// The tracking screen: typed references to its four buttons, its three status
// indicators and its header, and the rules that span them. A button reports that it
// acts, an indicator that it comes in, settles or has gone; the screen changes the
// store and tells the other parts what follows. A part that is on no such screen
// (alone on a stage) acts on its own.
#include "screens/Screen.h"

#include <array>
#include <initializer_list>
#include <memory>

namespace horavel {
class Clip;
class DisplayObject;
} // namespace horavel

namespace horavel::ui {

class FadingButton;
class Header;
class TrackingButton;

class TrackingScreen final : public Screen {
  public:
    // The indicators, one per state of the selected project.
    enum class Indicator { Running, Paused, Stopped };

    // Binds the parts `root` holds under their instance names and makes the screen the
    // stage's; null when `root` is on no stage.
    static TrackingScreen* attach(Clip& root);
    // The tracking screen `part` is on; null when the stage shows no such screen.
    static TrackingScreen* of(const DisplayObject& part);

    // Button `id` (a TrackingButton id); null when it is not there.
    std::shared_ptr<TrackingButton> button(int id) const;
    std::shared_ptr<Clip> indicator(Indicator which) const;
    std::shared_ptr<Header> header() const { return m_header.lock(); }

    // Button `id` acts, once its press highlight has faded.
    void buttonActs(int id);
    // An indicator comes in: the buttons valid in its state are offered.
    void indicatorComingIn(Indicator which);
    // It has settled: those buttons take the pointer.
    void indicatorSettled(Indicator which);
    // It has gone: the indicator of the project's state now comes in.
    void indicatorGone(Indicator which);

    AccessInfo describe() const override { return {AccessRole::Screen, u"Tracking"}; }

  private:
    explicit TrackingScreen(Clip& root);
    // Calls `fn` on each of the buttons `ids` that is there.
    void eachButton(std::initializer_list<int> ids, void (FadingButton::*fn)()) const;

    Clip& m_root;
    std::array<std::weak_ptr<TrackingButton>, 4> m_buttons;
    std::array<std::weak_ptr<Clip>, 3> m_indicators; // by Indicator
    std::weak_ptr<Header> m_header;
};

} // namespace horavel::ui
