#pragma once
// The delete popup: "Are you sure ...?" with YES / NO.
#include "Popup.h"

namespace horavel::ui {

class PopupDelete final : public Popup {
  public:
    void action_1() override;

  protected:
    bool hitAreasTabEnabled() const override { return true; }
};

} // namespace horavel::ui
