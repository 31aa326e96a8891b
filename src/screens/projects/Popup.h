#pragma once
// What the two popups share: a veil and a box over the whole stage, two capsule
// buttons with hover and press highlights, one press per opening, and the way back to
// the screen (rebuilt in place, or the other layout when the count crosses 19).
#include "Clip.h"
#include "Stage.h"
#include "screens/FadingButton.h"

#include <optional>

namespace horavel::ui {

class Popup : public Clip {
  public:
    // Shows the popup; what had the keyboard focus gets it back when the popup closes.
    virtual void deploy();
    void rollOverBtn(int _j);
    void rollOutBtn(int _j);
    void pressBtn(int _j);
    void interruptEasing(int _j);
    virtual void action_1() = 0;
    void action_2();
    // Hides the popup, readies it for the next opening and gives the keyboard focus back
    // where it was before the popup opened (nowhere, if that has gone meanwhile).
    void close();

    bool buttonsBlocked() const { return block_buttons; }
    void onLoad() override;

    // A dialog, to a screen reader, while it shows.
    AccessInfo describe() const override = 0;

  protected:
    // What hit area _j (1 or 2) says to a screen reader.
    virtual const char16_t* buttonName(int _j) const = 0;
    // Whether the hit areas stay in the Tab order.
    virtual bool hitAreasTabEnabled() const = 0;
    // The key that presses button _j (1 or 2) while the popup shows, if any.
    virtual std::optional<Stage::Shortcut> shortcutOf(int _j) const
    {
        static_cast<void>(_j);
        return std::nullopt;
    }
    virtual void closing() {}

    bool block_buttons = false;

  private:
    // One of the two capsule buttons: always offered, its pictures are the popup's own
    // children, and a press on either ignores further presses on both until the popup
    // closes or rebuilds the screen.
    class Button final : public FadingButton {
      public:
        Button(Popup& popup, int _j);
        void action() override;

      protected:
        Clip& holder() override { return m_popup; }
        bool takesPress() const override { return !m_popup.block_buttons; }
        void pressed() override { m_popup.block_buttons = true; }

      private:
        Popup& m_popup;
        int m_j;
    };
    Button& button(int _j) { return _j == 1 ? button_1 : button_2; }

    Button button_1{*this, 1};
    Button button_2{*this, 2};
    std::weak_ptr<InteractiveObject> m_focusBefore;
};

} // namespace horavel::ui
