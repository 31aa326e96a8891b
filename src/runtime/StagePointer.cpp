// Pointer and keys: the stage does the bookkeeping (hit test, roll-over and roll-out,
// the held-button rule, enabled, button sounds, drag) and then calls the hooks.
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

// Whether an object and every clip above it show.
bool showsOnStage(const DisplayObject& object)
{
    for (const DisplayObject* o = &object; o; o = o->parent())
        if (!o->_visible())
            return false;
    return true;
}

// The target as something the pointer may act on now: still on the stage and enabled;
// null otherwise.
InteractiveObject* usable(InteractiveObject* target)
{
    return target && !target->isRemoved() && target->enabled() ? target : nullptr;
}

} // namespace

Stage::Hit Stage::hitTest(QPointF p, PointerUse use) const
{
    Hit hit;
    if (!m_root->_visible())
        return hit;
    hitIn(*m_root, m_root->localTransform(), QRectF(0, 0, kWidth, kHeight), p, use, hit.target, hit.local);
    return hit;
}

bool Stage::wantsHandCursor() const
{
    const auto* object = usable(m_hovered.lock().get());
    return object && object->useHandCursor();
}

void Stage::dispatchRollOver(InteractiveObject* target)
{
    if (auto* object = usable(target))
        object->onRollOver();
}

void Stage::dispatchRollOut(InteractiveObject* target)
{
    if (auto* object = usable(target))
        object->onRollOut();
}

void Stage::dispatchRelease(InteractiveObject* target, bool inside)
{
    if (auto* object = usable(target))
        inside ? object->onRelease() : object->onReleaseOutside();
}

void Stage::recheckHover(InteractiveObject& object)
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

void Stage::updateHover()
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

void Stage::updateDrag()
{
    auto clip = m_drag.lock();
    if (!clip || clip->isRemoved() || !clip->parent())
        return;
    const QPointF inParent = clip->parent()->stageTransform().inverted().map(m_mouse);
    const QPointF to = inParent - m_dragOffset;
    clip->set_x(std::clamp(to.x(), m_dragBounds.left(), m_dragBounds.right()));
    clip->set_y(std::clamp(to.y(), m_dragBounds.top(), m_dragBounds.bottom()));
}

void Stage::beginDrag(Clip& clip, const QRectF& bounds)
{
    if (!clip.parent())
        return;
    m_drag = std::static_pointer_cast<Clip>(clip.shared_from_this());
    m_dragBounds = bounds.normalized();
    // Not centred: the clip keeps its offset from the pointer.
    m_dragOffset = clip.parent()->stageTransform().inverted().map(m_mouse) - QPointF(clip._x(), clip._y());
}

void Stage::endDrag()
{
    m_drag.reset();
}

void Stage::mouseMove(QPointF p)
{
    noteEvent();
    m_mouse = p;
    updateDrag();
    forEachListener(m_mouseListeners, [](Clip& c) {
        if (c.listensMouse())
            c.onMouseMove();
    });
    // While the button is held the pressed target keeps its state: leaving it is no
    // roll-out, and nothing else rolls over.
    if (!m_mouseDown)
        updateHover();
}

void Stage::mouseDown(QPointF p)
{
    noteEvent();
    // The pointer is in use again: the focus ring goes until the next Tab.
    showFocus(false);
    m_mouse = p;
    updateHover();
    m_mouseDown = true;
    forEachListener(m_mouseListeners, [](Clip& c) {
        if (c.listensMouse())
            c.onMouseDown();
    });
    const Hit hit = hitTest(p, PointerUse::Press);
    InteractiveObject* target = usable(hit.target.get());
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

void Stage::mouseUp(QPointF p)
{
    noteEvent();
    m_mouse = p;
    m_mouseDown = false;
    forEachListener(m_mouseListeners, [](Clip& c) {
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

void Stage::mouseWheel(QPointF p, const WheelDelta& delta)
{
    noteEvent();
    // A wheel area acts where a press would have reached it: nothing that takes presses
    // covers it there. While the button is held no press can start, so no wheel acts.
    if (m_mouseDown)
        return;
    const Hit hit = hitTest(p, PointerUse::Wheel);
    if (InteractiveObject* area = usable(hit.target.get()); area && area->takesWheel())
        area->onWheel(delta);
}

void Stage::keyDown(const KeyEvent& key)
{
    noteEvent();
    dispatchKey(key);
    // What the key did may have changed what lies under a resting pointer: it is found
    // again, as a move to the same place would find it.
    if (!m_mouseDown && QRectF(0, 0, kWidth, kHeight).contains(m_mouse))
        updateHover();
}

void Stage::dispatchKey(const KeyEvent& key)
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
    InteractiveObject* object = m_focusShown && !m_mouseDown ? usable(focused()) : nullptr;
    if (!object || !showsOnStage(*object))
        return;
    if (object->onKeyDown(key)) {
        // What it did may have moved its ring.
        if (focusRing() != m_ringDrawn)
            m_dirty = true;
        return;
    }
    // A key held down presses once.
    if (key.key == Qt::Key_Space && !key.repeat)
        pressWithKeys(*object);
}

void Stage::addShortcut(Shortcut shortcut, InteractiveObject& target)
{
    m_shortcuts.emplace_back(shortcut,
                             std::shared_ptr<InteractiveObject>(target.shared_from_this(), &target));
}

InteractiveObject* Stage::shortcutTarget(const KeyEvent& key)
{
    std::erase_if(m_shortcuts, [](const auto& s) {
        const auto target = s.second.lock();
        return !target || target->isRemoved();
    });
    for (const auto& [shortcut, weak] : m_shortcuts) {
        if (shortcut.key != key.key || shortcut.ctrl != key.ctrl || shortcut.alt != key.alt)
            continue;
        if (InteractiveObject* target = usable(weak.lock().get()); target && showsOnStage(*target))
            return target;
    }
    return nullptr;
}

void Stage::showFocus(bool on)
{
    if (m_focusShown == on)
        return;
    m_focusShown = on;
    m_dirty = true; // the ring's place is added when the frame is drawn
    ++m_effects;
}

QRectF Stage::focusRing() const
{
    InteractiveObject* object = m_focusShown ? usable(focused()) : nullptr;
    // Nothing marks what Tab would pass over now.
    if (!object || object->stage() != this || !showsOnStage(*object) || !object->isTabStop())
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

std::vector<InteractiveObject*> Stage::tabOrder() const
{
    std::vector<InteractiveObject*> stops;
    if (m_root->_visible())
        collectTabStops(*m_root, stops);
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

void Stage::moveFocus(bool backwards)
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

void Stage::pressWithKeys(InteractiveObject& object)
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
    if (usable(&object))
        object.onRelease();
}

// --- what a screen reader finds --------------------------------------------------------

namespace {

void collectNodes(const Clip& clip, std::vector<DisplayObject*>& nodes)
{
    for (const auto& c : clip.children()) {
        if (c->isMask() || !c->_visible())
            continue;
        if (c->describe().role != AccessRole::None)
            nodes.push_back(c.get());
        else if (const Clip* sub = c->container())
            collectNodes(*sub, nodes);
    }
}

} // namespace

std::vector<DisplayObject*> Stage::accessChildren(const DisplayObject* node) const
{
    std::vector<DisplayObject*> nodes;
    const DisplayObject* from = node ? node : m_root.get();
    if (!from->_visible())
        return nodes;
    if (const Clip* clip = from->container())
        collectNodes(*clip, nodes);
    return nodes;
}

AccessInfo Stage::describe(DisplayObject& node, int item) const
{
    if (item >= 0)
        return node.describeItem(item);
    AccessInfo info = node.describe();
    if (info.role == AccessRole::Button) {
        InteractiveObject* target = usable(node.pressTarget());
        info.unavailable = info.unavailable || !target || !showsOnStage(*target);
    }
    return info;
}

std::pair<DisplayObject*, int> Stage::accessFocus() const
{
    InteractiveObject* object = focused();
    if (!object)
        return {nullptr, -1};
    return {object, object->focusedItem()};
}

bool Stage::accessPress(DisplayObject& node, int item)
{
    noteEvent();
    if (m_mouseDown || node.isRemoved() || node.stage() != this)
        return false;
    if (item >= 0)
        return node.pressItem(item);
    // A button said to be unavailable refuses, even where its target would take a
    // press that then does nothing.
    InteractiveObject* target = usable(node.pressTarget());
    if (!target || describe(node).unavailable)
        return false;
    pressWithKeys(*target);
    return true;
}

void Stage::keyUp(const KeyEvent& key)
{
    noteEvent();
    if (key.key == Qt::Key_Control)
        m_ctrl = false;
}

} // namespace horavel
