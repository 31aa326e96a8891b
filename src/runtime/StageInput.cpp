#include "StageInput.h"

#include "Stage.h"
#include "TextField.h"

#include <algorithm>
#include <cmath>

namespace horavel {
namespace {

// Which children of a clip a mask leaves open, in stage pixels, child by child.
std::vector<QRectF> openWindows(const Clip& clip, const QTransform& t, const QRectF& open)
{
    const auto& children = clip.children();
    std::vector<QRectF> windows(children.size(), open);
    bool masking = false;
    int until = 0;
    QRectF mask;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto& c = children[i];
        if (masking && c->depth() > until)
            masking = false;
        if (c->isMask()) {
            masking = true;
            until = c->clipDepth();
            mask = c->_visible() ? (c->localTransform() * t).mapRect(c->contentBounds()).intersected(open)
                                 : QRectF();
            continue;
        }
        if (masking)
            windows[i] = mask;
    }
    return windows;
}

bool hitIn(const Clip& clip, const QTransform& t, const QRectF& open, QPointF p,
           DisplayObject::PointerUse use, std::shared_ptr<InteractiveObject>& target, QPointF& local)
{
    using Answer = DisplayObject::PointerAnswer;
    const auto& children = clip.children();
    const std::vector<QRectF> windows = openWindows(clip, t, open);
    for (std::size_t i = children.size(); i-- > 0;) {
        const auto& c = children[i];
        if (c->isMask() || !c->_visible() || !c->hasInteractive() || !windows[i].contains(p))
            continue;
        const QTransform ct = c->localTransform() * t;
        const QPointF at = ct.inverted().map(p);
        switch (c->answerPointer(at, use)) {
        case Answer::Takes:
            if (InteractiveObject* object = c->interactive()) {
                target = std::shared_ptr<InteractiveObject>(c, object);
                local = at;
                return true;
            }
            break;
        case Answer::AskChildren:
            if (const Clip* sub = c->container(); sub && hitIn(*sub, ct, windows[i], p, use, target, local))
                return true;
            break;
        case Answer::Passes:
            break;
        }
    }
    return false;
}

} // namespace

bool showsOnStage(const DisplayObject& object)
{
    for (const DisplayObject* o = &object; o; o = o->parent())
        if (!o->_visible())
            return false;
    return true;
}

InteractiveObject* usableNow(InteractiveObject* target)
{
    return target && !target->isRemoved() && target->enabled() ? target : nullptr;
}

StageInput::Hit StageInput::hitTest(QPointF p, PointerUse use) const
{
    Hit hit;
    const Clip& root = m_stage.root();
    if (!root._visible())
        return hit;
    hitIn(root, root.localTransform(), QRectF(0, 0, Stage::kWidth, Stage::kHeight), p, use, hit.target,
          hit.local);
    return hit;
}

bool StageInput::wantsHandCursor() const
{
    const auto* object = usableNow(m_hovered.lock().get());
    return object && object->useHandCursor();
}

void StageInput::dispatchRollOver(InteractiveObject* target)
{
    if (auto* object = usableNow(target))
        object->onRollOver();
}

void StageInput::dispatchRollOut(InteractiveObject* target)
{
    if (auto* object = usableNow(target))
        object->onRollOut();
}

void StageInput::dispatchRelease(InteractiveObject* target, bool inside)
{
    if (auto* object = usableNow(target))
        inside ? object->onRelease() : object->onReleaseOutside();
}

void StageInput::recheckHover(InteractiveObject& object)
{
    // While the button is held, only the pressed target itself may light up.
    if (auto pressed = m_pressed.lock(); m_mouseDown && pressed && pressed.get() != &object)
        return;
    const Hit hit = hitTest(m_mouse, PointerUse::Hover);
    if (hit.target.get() != &object)
        return;
    auto old = m_hovered.lock();
    m_hovered = hit.target;
    if (old && old != hit.target)
        dispatchRollOut(old.get());
    dispatchRollOver(&object);
}

void StageInput::updateHover()
{
    const Hit hit = hitTest(m_mouse, PointerUse::Hover);
    auto old = m_hovered.lock();
    if (old && old->isRemoved())
        old.reset();
    if (old == hit.target)
        return;
    m_hovered = hit.target;
    if (old)
        dispatchRollOut(old.get());
    if (hit.target)
        dispatchRollOver(hit.target.get());
}

void StageInput::updateDrag()
{
    auto clip = m_drag.lock();
    if (!clip || clip->isRemoved() || !clip->parent())
        return;
    const QPointF inParent = clip->parent()->stageTransform().inverted().map(m_mouse);
    const QPointF to = inParent - m_dragOffset;
    clip->set_x(std::clamp(to.x(), m_dragBounds.left(), m_dragBounds.right()));
    clip->set_y(std::clamp(to.y(), m_dragBounds.top(), m_dragBounds.bottom()));
}

void StageInput::beginDrag(Clip& clip, const QRectF& bounds)
{
    if (!clip.parent())
        return;
    m_drag = std::static_pointer_cast<Clip>(clip.shared_from_this());
    m_dragBounds = bounds.normalized();
    // Not centred: the clip keeps its offset from the pointer.
    m_dragOffset = clip.parent()->stageTransform().inverted().map(m_mouse) - QPointF(clip._x(), clip._y());
}

void StageInput::endDrag()
{
    m_drag.reset();
}

void StageInput::mouseMove(QPointF p)
{
    m_changes.eventArrived();
    m_mouse = p;
    updateDrag();
    m_mouseListeners.forEachLive([](Clip& c) {
        if (c.listensMouse())
            c.onMouseMove();
    });
    // While the button is held the pressed target keeps its state: leaving it is no
    // roll-out, and nothing else rolls over.
    if (!m_mouseDown)
        updateHover();
}

void StageInput::mouseDown(QPointF p)
{
    m_changes.eventArrived();
    // The pointer is in use again: the focus ring goes until the next Tab.
    showFocus(false);
    m_mouse = p;
    updateHover();
    m_mouseDown = true;
    m_mouseListeners.forEachLive([](Clip& c) {
        if (c.listensMouse())
            c.onMouseDown();
    });
    const Hit hit = hitTest(p, PointerUse::Press);
    InteractiveObject* target = usableNow(hit.target.get());
    // What takes the focus on a press sets it itself.
    if (!target || !target->takesFocusOnPress())
        setFocus(nullptr);
    if (!target)
        return;
    // Pressed already while its hook runs: nothing else may light up meanwhile.
    m_pressed = hit.target;
    if (!target->onPressAt(hit.local))
        m_pressed.reset();
}

void StageInput::mouseUp(QPointF p)
{
    m_changes.eventArrived();
    m_mouse = p;
    m_mouseDown = false;
    m_mouseListeners.forEachLive([](Clip& c) {
        if (c.listensMouse())
            c.onMouseUp();
    });
    auto pressed = m_pressed.lock();
    m_pressed.reset();
    if (pressed && !pressed->isRemoved()) {
        const bool inside = hitTest(p, PointerUse::Press).target == pressed;
        if (!inside)
            m_hovered.reset(); // a release outside stands in for the roll-out
        dispatchRelease(pressed.get(), inside);
    }
    updateHover();
}

void StageInput::mouseWheel(QPointF p, const WheelDelta& delta)
{
    m_changes.eventArrived();
    // A wheel area acts where a press would have reached it: nothing that takes presses
    // covers it there. While the button is held no press can start, so no wheel acts.
    if (m_mouseDown)
        return;
    const Hit hit = hitTest(p, PointerUse::Wheel);
    if (InteractiveObject* area = usableNow(hit.target.get()); area && area->takesWheel())
        area->onWheel(delta);
}

void StageInput::keyDown(const KeyEvent& key)
{
    m_changes.eventArrived();
    dispatchKey(key);
    // What the key did may have changed what lies under a resting pointer: it is found
    // again, as a move to the same place would find it.
    if (!m_mouseDown && QRectF(0, 0, Stage::kWidth, Stage::kHeight).contains(m_mouse))
        updateHover();
}

void StageInput::dispatchKey(const KeyEvent& key)
{
    if (key.key == Qt::Key_Control)
        m_ctrl = true;
    else
        m_ctrl = key.ctrl;
    if ((key.key == Qt::Key_Tab || key.key == Qt::Key_Backtab) && !key.ctrl) {
        moveFocus(key.key == Qt::Key_Backtab || key.shift);
        return;
    }
    TextField* field = focusedField();
    if (!key.repeat && !m_mouseDown && !(field && field->takesKey(key)))
        if (InteractiveObject* target = shortcutTarget(key)) {
            pressWithKeys(*target);
            return;
        }
    if (field) {
        field->handleKey(key, m_clipboard);
        return;
    }
    InteractiveObject* object = m_focusShown && !m_mouseDown ? usableNow(focused()) : nullptr;
    if (!object || !showsOnStage(*object))
        return;
    if (object->onKeyDown(key)) {
        // What it did may have moved its ring.
        if (focusRing() != m_damage.ringDrawn())
            m_damage.ringMayMove();
        return;
    }
    // A key held down presses once.
    if (key.key == Qt::Key_Space && !key.repeat)
        pressWithKeys(*object);
}

void StageInput::setFocus(InteractiveObject* object)
{
    InteractiveObject* old = focused();
    if (old == object)
        return;
    if (object)
        m_focus = std::shared_ptr<InteractiveObject>(object->shared_from_this(), object);
    else
        m_focus.reset();
    // A focused field draws its caret and selection; anything else its ring.
    if (old)
        m_damage.damage(*old);
    if (object)
        m_damage.damage(*object);
}

InteractiveObject* StageInput::focused() const
{
    const auto f = m_focus.lock();
    return f && !f->isRemoved() ? f.get() : nullptr;
}

TextField* StageInput::focusedField() const
{
    return dynamic_cast<TextField*>(focused());
}

void StageInput::forget(DisplayObject& object)
{
    if (auto focus = m_focus.lock(); focus && focus.get() == &object)
        m_focus.reset();
}

void StageInput::addShortcut(Shortcut shortcut, InteractiveObject& target)
{
    m_shortcuts.emplace_back(shortcut,
                             std::shared_ptr<InteractiveObject>(target.shared_from_this(), &target));
}

InteractiveObject* StageInput::shortcutTarget(const KeyEvent& key)
{
    std::erase_if(m_shortcuts, [](const auto& s) {
        const auto target = s.second.lock();
        return !target || target->isRemoved();
    });
    for (const auto& [shortcut, weak] : m_shortcuts) {
        if (shortcut.key != key.key || shortcut.ctrl != key.ctrl || shortcut.alt != key.alt)
            continue;
        if (InteractiveObject* target = usableNow(weak.lock().get()); target && showsOnStage(*target))
            return target;
    }
    return nullptr;
}

void StageInput::showFocus(bool on)
{
    if (m_focusShown == on)
        return;
    m_focusShown = on;
    m_damage.ringMayMove();
}

QRectF StageInput::focusRing() const
{
    InteractiveObject* object = m_focusShown ? usableNow(focused()) : nullptr;
    // Nothing marks what Tab would pass over now.
    if (!object || object->stage() != &m_stage || !showsOnStage(*object) || !object->isTabStop())
        return {};
    return object->focusRingArea();
}

namespace {

void collectTabStops(const Clip& clip, std::vector<InteractiveObject*>& stops)
{
    for (const auto& c : clip.children()) {
        if (c->isMask() || !c->_visible())
            continue;
        InteractiveObject* object = c->interactive();
        if (object && object->isTabStop() && object->tabEnabled() && object->enabled())
            stops.push_back(object);
        if (object && object->isInteractive())
            continue; // what takes the pointer answers for what it holds
        // A stop need not take the pointer, so every branch is walked: only on Tab.
        if (const Clip* sub = c->container())
            collectTabStops(*sub, stops);
    }
}

} // namespace

std::vector<InteractiveObject*> StageInput::tabOrder() const
{
    std::vector<InteractiveObject*> stops;
    if (const Clip& root = m_stage.root(); root._visible())
        collectTabStops(root, stops);
    // Reading order: by the top edge, rows within two pixels of each other counting as
    // one line, then from left to right.
    std::vector<std::pair<QRectF, InteractiveObject*>> placed;
    placed.reserve(stops.size());
    for (InteractiveObject* object : stops)
        placed.emplace_back(object->stageBounds(), object);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        constexpr double kSameLine = 2;
        if (std::abs(a.first.top() - b.first.top()) > kSameLine)
            return a.first.top() < b.first.top();
        return a.first.left() < b.first.left();
    });
    std::vector<InteractiveObject*> order;
    order.reserve(placed.size());
    for (const auto& p : placed)
        order.push_back(p.second);
    return order;
}

void StageInput::moveFocus(bool backwards)
{
    const std::vector<InteractiveObject*> order = tabOrder();
    showFocus(true);
    if (order.empty())
        return;
    const auto at = std::find(order.begin(), order.end(), focused());
    std::size_t next = 0;
    if (at == order.end())
        next = backwards ? order.size() - 1 : 0;
    else {
        const auto i = static_cast<std::size_t>(at - order.begin());
        next = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
    }
    setFocus(order[next]);
}

void StageInput::pressWithKeys(InteractiveObject& object)
{
    // As a pointer pressed and released over its middle, without moving the pointer.
    const auto target = std::shared_ptr<InteractiveObject>(object.shared_from_this(), &object);
    const QPointF middle = object.stageTransform().inverted().map(object.stageBounds().center());
    m_pressed = target;
    if (!object.onPressAt(middle)) {
        m_pressed.reset();
        return;
    }
    m_pressed.reset();
    if (usableNow(&object))
        object.onRelease();
}

void StageInput::keyUp(const KeyEvent& key)
{
    m_changes.eventArrived();
    if (key.key == Qt::Key_Control)
        m_ctrl = false;
}

} // namespace horavel
