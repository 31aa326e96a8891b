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

  protected:
    bool hitAreasTabEnabled() const override { return false; }
    void closing() override;
};

} // namespace horavel::ui
