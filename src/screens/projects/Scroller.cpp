#include "Scroller.h"

#include "Scrollbar.h"

namespace horavel::ui {

void Scroller::onConstruct()
{
    setButtonMode(true);
    setUseHandCursor(false);
    setTabEnabled(false);
}

void Scroller::onPress()
{
    auto* bar = dynamic_cast<Scrollbar*>(parent());
    if (!bar)
        return;
    // The top edge moves between the arrows, following the pointer from where it was grabbed.
    startDrag(QRectF(QPointF(0, Scrollbar::scroll_min_y), QPointF(0, bar->effScrollMaxY())));
    scrolling = true;
}

void Scroller::endDrag()
{
    stopDrag();
    scrolling = false;
}

} // namespace horavel::ui
