#pragma once
// The delete popup: "Are you sure ...?" with YES / NO.
#include "Popup.h"

namespace horavel::ui {

class PopupDelete final : public Popup {
  public:
    void action_1() override;
    AccessInfo describe() const override
    {
        return {AccessRole::Dialog, u"Delete", u"Are you sure you want to delete the selected items?"};
    }

  protected:
    bool hitAreasTabEnabled() const override { return true; }
    const char16_t* buttonName(int _j) const override { return _j == 1 ? u"Yes" : u"No"; }
};

} // namespace horavel::ui
