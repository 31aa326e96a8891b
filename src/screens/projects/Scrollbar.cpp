#include "Scrollbar.h"

#include "List.h"
#include "ProjectsScreen.h"
#include "Scroller.h"
#include "SimpleButton.h"
#include "easing/Type3Out.h"
#include "screens/Interface.h"

#include <algorithm>
#include <cmath>

namespace horavel::ui {
namespace {

// Every tick a thumb gliding after an arrow press goes this share of the way that is
// left.
constexpr double kGlide = 0.32;
constexpr int kFadeInTicks = 12;

// To the nearest whole number, halves up.
int roundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

void Scrollbar::onConstruct()
{
    set_alpha(0); // invisible until deploy
    listenEnterFrame();
    setWheelArea(true);
    auto wire = [&](const char16_t* name, void (Scrollbar::*action)()) {
        if (auto arrow = child<SimpleButton>(name)) {
            arrow->setUseHandCursor(false);
            arrow->setTabEnabled(false);
            arrow->on.press = whileAlive(*this, action);
        }
    };
    wire(u"up_btn", &Scrollbar::scroll_up);
    wire(u"down_btn", &Scrollbar::scroll_down);
}

std::shared_ptr<Scroller> Scrollbar::thumb() const
{
    return child<Scroller>(u"scroller_mcl");
}

void Scrollbar::init()
{
    Data* data = store(*this);
    auto scroller = thumb();
    if (!data || !scroller)
        return;
    const int n = data->getNumberOfProjects();
    // Rows that do not fit, and so need scrolling.
    offlist_projects = n - List::kVisibleRows;
    // The share of the track that the visible rows are of all rows, at least 32 px.
    int h = n > 0 ? roundHalfUp(List::kVisibleRows * scroll_interval / n) : scroller_height_min;
    if (h < scroller_height_min)
        h = scroller_height_min;
    // Where the thumb can travel, given its height.
    eff_scroll_max_y = scroll_max_y - h;
    eff_scroll_interval = eff_scroll_max_y - scroll_min_y;
    n_intermed = h - 2 * kCapHeight;
    // Two caps and one slice per pixel between them.
    auto piece = [&](const char* symbol, const Text& name, double y) {
        auto holder = scroller->createEmptyMovieClip(name, scroller->getNextHighestDepth());
        holder->attachMovie(symbol, name, 0);
        holder->set_y(y);
    };
    piece("SCROLLER_UPPER_MCL", u"scroller_upper_mcl", 0);
    for (int k = 0; k < n_intermed; ++k)
        piece("SCROLLER_INTERMED_MCL", u"intermed_" + asciiText(std::to_string(k)) + u"_mcl", kCapHeight + k);
    piece("SCROLLER_DOWNER_MCL", u"scroller_downer_mcl", h - kCapHeight);
}

void Scrollbar::deploy()
{
    tween<Easing::Type3Out>(*this, shared_from_this(), Easing::Property::_alpha, 0, 100, kFadeInTicks,
                            callback(*this, &Scrollbar::shown));
}

void Scrollbar::shown()
{
    blocked = false;
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->scrollbarShown();
}

void Scrollbar::scroll_up()
{
    auto scroller = thumb();
    if (idx <= 0 || !scroller || offlist_projects <= 0)
        return;
    --idx;
    scroller_dest_y = roundHalfUp(scroll_min_y + eff_scroll_interval * idx / offlist_projects);
    scroller_y_shad = scroller->_y();
    scrolling = true;
}

void Scrollbar::scroll_down()
{
    auto scroller = thumb();
    if (idx >= offlist_projects || !scroller)
        return;
    ++idx;
    scroller_dest_y = roundHalfUp(scroll_min_y + eff_scroll_interval * idx / offlist_projects);
    scroller_y_shad = scroller->_y();
    scrolling = true;
}

void Scrollbar::wheel(const WheelDelta& delta)
{
    const double rows = delta.lines + delta.pixels / ProjectList::kRowHeight;
    // Turning back starts afresh instead of first paying off a part row the other way.
    if ((rows > 0 && wheel_rows < 0) || (rows < 0 && wheel_rows > 0))
        wheel_rows = 0;
    wheel_rows += rows;
    // Sums of fractions such as thirds land a hair short of a whole row.
    constexpr double kSlack = 1e-9;
    const double whole = std::trunc(wheel_rows + std::copysign(kSlack, wheel_rows));
    wheel_rows -= whole;
    if (std::abs(wheel_rows) < kSlack)
        wheel_rows = 0;
    // Past either end the arrows do nothing: stop counting there.
    const double steps = std::min(std::abs(whole), static_cast<double>(std::max(offlist_projects, 0)));
    for (int k = 0; k < static_cast<int>(steps); ++k)
        whole > 0 ? scroll_up() : scroll_down();
}

void Scrollbar::bringIntoView(int row, int visibleRows)
{
    // Each arrow step moves the first row shown by one; past either end it does nothing.
    for (int before = -1; row < idx && idx != before;) {
        before = idx;
        scroll_up();
    }
    for (int before = -1; row >= idx + visibleRows && idx != before;) {
        before = idx;
        scroll_down();
    }
}

void Scrollbar::onEnterFrame()
{
    auto scroller = thumb();
    if (!scroller)
        return;
    // The list follows the index.
    if (!blocked) {
        if (scroller->isScrolling() && eff_scroll_interval > 0)
            idx = roundHalfUp((scroller->_y() - scroll_min_y) * offlist_projects / eff_scroll_interval);
        if (ProjectsScreen* screen = ProjectsScreen::of(*this))
            screen->scrollbarAt(idx);
    }
    // The thumb glides after an arrow press, in whole pixels.
    if (scrolling) {
        scroller_y_shad = scroller_y_shad + (scroller_dest_y - scroller_y_shad) * kGlide;
        scroller->set_y(roundHalfUp(scroller_y_shad));
        if (scroller->_y() == scroller_dest_y)
            scrolling = false;
    }
}

void Scrollbar::clear()
{
    if (auto scroller = thumb()) {
        scroller->removeAllChildren(); // the caps and every slice
        scroller->set_y(scroll_min_y);
    }
    blocked = true;
    scrolling = false;
    set_alpha(0);
    idx = 0;
    wheel_rows = 0;
}

} // namespace horavel::ui
