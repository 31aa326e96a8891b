#pragma once
// The new-project popup: a name field and CREATE / CANCEL.
#include "Popup.h"

namespace horavel {
class TextField;
}

namespace horavel::ui {

class PopupNewTask final : public Popup {
  public:
    void deploy() override;
    void action_1() override;
    std::shared_ptr<TextField> nameField() const;
    void onLoad() override;
    AccessInfo describe() const override { return {AccessRole::Dialog, u"New Task"}; }

  protected:
    bool hitAreasTabEnabled() const override { return false; }
    const char16_t* buttonName(int _j) const override { return _j == 1 ? u"Create" : u"Cancel"; }
    // Out of the Tab order, the two buttons have keys of their own: Alt+C creates, Alt+A
    // cancels (Enter and Escape change nothing in the window).
    std::optional<Stage::Shortcut> shortcutOf(int _j) const override
    {
        return Stage::Shortcut{.key = _j == 1 ? Qt::Key_C : Qt::Key_A, .alt = true};
    }
    void closing() override;
};

} // namespace horavel::ui
