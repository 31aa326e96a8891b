#pragma once
// A command button of the projects screens (New Task, Continue, Delete, Export): shown
// while its command is offered, deaf while a popup holds the screen, acting 14 ticks
// after a press when its press highlight has faded. The pointer reaches it through its
// hit area, which plays the button's sounds and is enabled only while the button answers.
#include "Clip.h"
#include "screens/FadingButton.h"

namespace horavel::ui {

class MenuButton final : public Clip, public FadingButton {
  public:
    // The four command buttons, by the id in their instance names.
    enum Id : int { kNewTask = 0, kContinue = 1, kDelete = 2, kExport = 3 };
    static constexpr int kCount = 4;
    // Where the buttons stand on both projects screens: one column, each picture
    // ending where the next one begins.
    static constexpr double kStageX = 18;
    static constexpr double kStageY[kCount] = {12, 74, 130, 189};

    MenuButton();

    int getID() const;
    // Tells the screen the command was chosen.
    void action() override;
    void onConstruct() override;
    // A screen reader's press is a press on the hit area; the button cannot be used
    // while withdrawn or blocked, whatever the hit area says.
    InteractiveObject* pressTarget() override;
    AccessInfo describe() const override;

  protected:
    Clip& holder() override { return *this; }
    void pointerReaches(bool on) override;
};

} // namespace horavel::ui
