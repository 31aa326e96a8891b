#pragma once
// The narrower list of the `projects` screen (more than 19 projects): 19 rows show
// through a clipping window and the scrollbar moves the list behind it.
#include "ProjectList.h"
#include "screens/LayoutRule.h"

namespace horavel::ui {

class List final : public ProjectList {
  public:
    static constexpr int kVisibleRows = kRowsWithoutScrolling;
    // Where the list stands with its first row at the top of the window.
    static constexpr double kTopY = kStageY;
    static constexpr double kRowWidth = 399;
    // The clipping window on the stage, which the screen masks the list with: the panels
    // of kVisibleRows rows, which lie from y 1 to 12 of their rows. The pointer reaches
    // rows only through it.
    static constexpr QRectF kWindow{kStageX, kTopY + 1, kRowWidth, kVisibleRows* kRowHeight - 1};

    // Moves the list to `y` and gives the rows that come into the window their objects.
    void scrollTo(double y);
    // One tick of the glide towards first row `index`: a share of the way that is left,
    // landing once close.
    void glideTowards(int index);

    void onConstruct() override;
    // The wheel over the rows scrolls as over the scrollbar.
    void onWheel(const WheelDelta& delta) override;

  protected:
    const ListLayout& layout() const override;
    Easing::Callback revealCallback(int k, int n, std::optional<double>& percent) override;
    bool pointerReachesRows(QPointF stagePoint) const override;
    std::pair<int, int> rowsThatCanShow() const override;
    void afterClear() override { set_y(kTopY); }
    int rowsPerPage() const override { return kVisibleRows; }
    QRectF rowsArea() const override { return kWindow; }
};

} // namespace horavel::ui
