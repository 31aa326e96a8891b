#include "Popup.h"

#include "ProjectsScreen.h"
#include "SimpleButton.h"
#include "screens/Interface.h"

namespace horavel::ui {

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
        // Once either button is pressed, neither takes another press until the popup
        // closes: a screen reader hears both as unavailable meanwhile.
        const std::weak_ptr<DisplayObject> self = weak_from_this();
        hit->describeAs(AccessRole::Button, buttonName(j), [self, this] {
            const auto alive = self.lock();
            return alive && block_buttons;
        });
        hit->on.rollOver = whileAlive(*this, &Popup::rollOverBtn, j);
        hit->on.rollOut = whileAlive(*this, &Popup::rollOutBtn, j);
        hit->on.releaseOutside = whileAlive(*this, &Popup::rollOutBtn, j);
        hit->on.press = whileAlive(*this, &Popup::pressBtn, j);
        if (const auto shortcut = shortcutOf(j); shortcut && stage())
            stage()->addShortcut(*shortcut, *hit);
    }
}

namespace {

constexpr FadingButton::Motion kMotion{12, FadingButton::Curve::Type2Out, 14, FadingButton::Curve::Type1};
// The capsules have no face: the popup's background shows them.
constexpr FadingButton::Pictures kPictures[] = {{nullptr, u"btn_1_hovered_mcl", u"btn_1_pressed_mcl"},
                                                {nullptr, u"btn_2_hovered_mcl", u"btn_2_pressed_mcl"}};

} // namespace

Popup::Button::Button(Popup& popup, int _j)
    : FadingButton(kMotion, kPictures[_j == 1 ? 0 : 1], {.active = true, .blocked = false}), m_popup(popup),
      m_j(_j)
{
}

void Popup::Button::action()
{
    if (m_j == 1)
        m_popup.action_1();
    else
        m_popup.action_2();
}

void Popup::deploy()
{
    m_focusBefore.reset();
    if (Stage* s = stage(); s && s->focused())
        m_focusBefore = std::shared_ptr<InteractiveObject>(s->focused()->shared_from_this(), s->focused());
    set_visible(true);
}

void Popup::interruptEasing(int _j)
{
    button(_j).interruptEasing();
}

void Popup::rollOverBtn(int _j)
{
    // The hover highlights answer whether or not a press is pending.
    button(_j).rollOver();
}

void Popup::rollOutBtn(int _j)
{
    button(_j).rollOut();
}

void Popup::pressBtn(int _j)
{
    // One press per opening reaches an action; the hover highlight stays where it is.
    button(_j).press();
}

void Popup::action_2()
{
    // The screen comes back as it was, selection included; the popup closes and lets
    // its buttons act again.
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->popupCancelled();
    close();
}

void Popup::close()
{
    block_buttons = false;
    set_visible(false);
    closing();
    const auto before = m_focusBefore.lock();
    m_focusBefore.reset();
    if (Stage* s = stage())
        s->setFocus(before && !before->isRemoved() ? before.get() : nullptr);
}

} // namespace horavel::ui
