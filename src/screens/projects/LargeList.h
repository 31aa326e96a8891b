#pragma once
// The wide list of the `projects_large` screen (19 projects or fewer): no scrollbar,
// every row revealed one by one, selection heard, and an empty store handled here.
#include "ProjectList.h"

namespace horavel::ui {

class LargeList final : public ProjectList {
  public:
    void onConstruct() override;

  protected:
    const ListLayout& layout() const override;
    bool initWithoutProjects() override;
    Easing::Callback revealCallback(int k, int n, std::optional<double>& percent) override;
    void afterRevealStep() override { panel_on_snd.start(); }
    void selectionSound() override { panel_select_snd.start(); }

  private:
    Sound panel_select_snd;
    Sound panel_on_snd; // the library holds no such sound: the reveal is silent
};

} // namespace horavel::ui
