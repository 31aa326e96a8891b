#include "Popup.h"

#include "MenuButton.h"
#include "ProjectList.h"
#include "Scrollbar.h"
#include "SimpleButton.h"
#include "easing/Type1.h"
#include "easing/Type2Out.h"
#include "easing/Type3Out.h"
#include "screens/Interface.h"

namespace horavel::ui {

using Easing::Property;

void Popup::onLoad()
{
    set_visible(false);
    block_buttons = false;
    for (int j : {1, 2}) {
        auto hit = child<SimpleButton>(j == 1 ? u"hit_1_btn" : u"hit_2_btn");
        if (!hit)
            continue;
        hit->setUseHandCursor(false);
        hit->setTabEnabled(hitAreasTabEnabled());
        hit->on.rollOver = whileAlive(*this, &Popup::rollOverBtn, j);
        hit->on.rollOut = whileAlive(*this, &Popup::rollOutBtn, j);
        hit->on.releaseOutside = whileAlive(*this, &Popup::rollOutBtn, j);
        hit->on.press = whileAlive(*this, &Popup::pressBtn, j);
    }
}

std::shared_ptr<Clip> Popup::picture(const char* kind, int _j) const
{
    const Text name = u"btn_" + asciiText(std::to_string(_j)) + u"_" + asciiText(kind) + u"_mcl";
    return child<Clip>(name);
}

void Popup::deploy()
{
    set_visible(true);
}

void Popup::interruptEasing(int _j)
{
    ui::interrupt(*this, handle(_j));
}

void Popup::rollOverBtn(int _j)
{
    interruptEasing(_j);
    auto lit = picture("hovered", _j);
    const double a = lit ? lit->_alpha() : 0;
    handle(_j) = tween<Easing::Type3Out>(*this, lit, Property::_alpha, a, 100 - a, 12);
}

void Popup::rollOutBtn(int _j)
{
    if (auto glow = picture("pressed", _j))
        glow->set_alpha(0);
    interruptEasing(_j);
    auto lit = picture("hovered", _j);
    const double a = lit ? lit->_alpha() : 0;
    handle(_j) = tween<Easing::Type2Out>(*this, lit, Property::_alpha, a, -a, 12);
}

void Popup::pressBtn(int _j)
{
    // One press per opening reaches an action.
    if (block_buttons)
        return;
    // The hover highlight stays where it is.
    block_buttons = true;
    interruptEasing(_j);
    // The glow fades evenly; the action follows on its last tick.
    auto done = _j == 1 ? callback(*this, &Popup::action_1) : callback(*this, &Popup::action_2);
    tween<Easing::Type1>(*this, picture("pressed", _j), Property::_alpha, 100, -100, 14, std::move(done),
                         100);
}

void Popup::action_2()
{
    // The screen comes back as it was, selection included.
    MenuButton::forEachOnScreen(*this, [](MenuButton& b) { b.unblock(); });
    if (auto list = onRoot<ProjectList>(*this, u"list_mcl"))
        list->unblock();
    // The popup closes and lets the buttons act again.
    block_buttons = false;
    set_visible(false);
    closing();
}

void Popup::switchOrRebuild(bool moveToOtherLayout, const char* otherLabel)
{
    Stage* s = stage();
    if (!s)
        return;
    // The other layout builds its own list, buttons and popups.
    if (moveToOtherLayout) {
        s->root().gotoAndStop(otherLabel);
        return;
    }
    // Otherwise the screen rebuilds in place.
    if (auto bar = onRoot<Scrollbar>(*this, u"scrollbar_mcl"))
        bar->clear();
    auto list = onRoot<ProjectList>(*this, u"list_mcl");
    if (list)
        list->clear();
    MenuButton::forEachOnScreen(*this, [](MenuButton& b) { b.unblock(); });
    block_buttons = false;
    set_visible(false);
    closing();
    if (list)
        list->init();
}

} // namespace horavel::ui
