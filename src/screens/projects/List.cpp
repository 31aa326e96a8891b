#include "List.h"

#include "ProjectsScreen.h"
#include "screens/Interface.h"

#include <algorithm>
#include <cmath>

namespace horavel::ui {

const ListLayout& List::layout() const
{
    static const ListLayout scrolling{
        kRowWidth, "LIGHT_PANEL_MCL", "DARK_PANEL_MCL", "SELECTED_PANEL_MCL", 182, 202, 295, 352, 193};
    return scrolling;
}

void List::onConstruct()
{
    ProjectList::onConstruct();
    setWheelArea(true);
}

void List::onWheel(const WheelDelta& delta)
{
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->wheel(delta);
}

Easing::Callback List::revealCallback(int k, int n, std::optional<double>& percent)
{
    if (k < kVisibleRows) {
        percent = kNextRowPercent;
        return callback(*this, &List::deploy);
    }
    // The twentieth row: every row below it shows at once, and the reveal is done
    // half-way through this fade.
    for (int j = k + 1; j < n; ++j)
        showRow(j);
    percent = kLastRowPercent;
    return callback(*this, &List::revealDone);
}

void List::scrollTo(double y)
{
    set_y(y);
    bindVisibleRows();
}

void List::glideTowards(int index)
{
    // Every tick the list goes this share of the way that is left; it lands once it is
    // this close.
    constexpr double kGlide = 0.32;
    constexpr double kLandWithin = 0.4;
    const double target = kTopY - kRowHeight * index;
    double y = _y() + (target - _y()) * kGlide;
    if (std::abs(target - y) < kLandWithin)
        y = target;
    scrollTo(y);
}

std::pair<int, int> List::rowsThatCanShow() const
{
    // A row's texts reach a pixel above it and four below; one more row each way is
    // spare (the first row taken is one whose texts end above the window). The window
    // is where the list's parent (the root) shows it.
    constexpr double kTextAbove = 1, kTextBelow = 4;
    constexpr int kSpareRows = 1;
    const double top = kWindow.top() - _y();
    const double bottom = kWindow.bottom() - _y();
    const int first = static_cast<int>(std::floor((top - kRowHeight - kTextBelow) / kRowHeight));
    const int last = static_cast<int>(std::ceil((bottom + kTextAbove) / kRowHeight)) + kSpareRows;
    return {std::max(first, 0), std::min(last, rowCount())};
}

bool List::pointerReachesRows(QPointF p) const
{
    // Rows scrolled out of the window do not answer under the headings or below it.
    return p.x() >= kWindow.left() && p.x() < kWindow.right() && p.y() >= kWindow.top() &&
           p.y() < kWindow.bottom();
}

} // namespace horavel::ui
