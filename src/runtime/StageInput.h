#pragma once
// The stage's pointer and keys: it does the bookkeeping (hit test, roll-over and
// roll-out, the held-button rule, enabled, drag, the keyboard focus, Tab order,
// shortcuts, the focus ring) and then calls the objects' hooks.
#include "DisplayObject.h"
#include "StageChanges.h"
#include "StageDamage.h"
#include "StagePorts.h"

#include <QPointF>
#include <QRectF>

#include <memory>
#include <utility>
#include <vector>

namespace horavel {

class Clip;
class InteractiveObject;
class Stage;
class TextField;
struct WheelDelta;

// `target` as something the pointer or keys may act on now: still on the stage and
// enabled; null otherwise.
InteractiveObject* usableNow(InteractiveObject* target);
// Whether an object and every clip above it show.
bool showsOnStage(const DisplayObject& object);

class StageInput {
  public:
    StageInput(Stage& stage, ChangeRecord& changes, StageDamage& damage, Clipboard* clipboard)
        : m_stage(stage), m_changes(changes), m_damage(damage), m_clipboard(clipboard),
          m_mouseListeners(changes)
    {
    }
    StageInput(const StageInput&) = delete;
    StageInput& operator=(const StageInput&) = delete;

    // Pointer and keys, in stage pixels.
    void mouseMove(QPointF p);
    void mouseDown(QPointF p);
    void mouseUp(QPointF p);
    // The wheel over p: handed to the wheel area under it, unless something that takes
    // presses lies above, or the button is held.
    void mouseWheel(QPointF p, const WheelDelta& delta);
    void keyDown(const KeyEvent& key);
    void keyUp(const KeyEvent& key);
    QPointF mousePosition() const { return m_mouse; }
    bool isCtrlDown() const { return m_ctrl; }
    // The modifier state a pointer event carries: Ctrl released while the window was
    // elsewhere must not stay down.
    void syncCtrl(bool down) { m_ctrl = down; }
    bool isMouseDown() const { return m_mouseDown; }
    // The pointer shape over what lies under it: a hand over buttons that want one.
    bool wantsHandCursor() const;
    // `object` just became usable: if it is what the resting pointer is over, it rolls
    // over now instead of at the pointer's next move.
    void recheckHover(InteractiveObject& object);

    // The keyboard focus: a text field (which takes typing) or, once Tab has moved it,
    // any interactive object in the Tab order. Null for none.
    void setFocus(InteractiveObject* object);
    InteractiveObject* focused() const;
    TextField* focusedField() const;
    // A key that presses an object as Space would when it is focused: only while the
    // object is enabled and shows, and never while a focused text field takes the key.
    // The first one registered for a key that can act does.
    struct Shortcut {
        int key = 0; // a Qt key code
        bool ctrl = false;
        bool alt = false;
    };
    void addShortcut(Shortcut shortcut, InteractiveObject& target);
    // Whether the focus is shown by a ring: from the first Tab until the next press of
    // the pointer.
    bool focusShown() const { return m_focusShown; }
    // Where the focus ring lies on the stage now; empty when none shows.
    QRectF focusRing() const;
    // Space on an object: a pointer's press and release over it.
    void pressWithKeys(InteractiveObject& object);

    // Used by clips.
    void beginDrag(Clip& clip, const QRectF& bounds);
    void endDrag();
    bool dragging() const { return static_cast<bool>(m_drag.lock()); }
    void addMouseListener(Clip& clip) { m_mouseListeners.add(clip); }
    // `object` leaves the stage.
    void forget(DisplayObject& object);

  private:
    struct Hit {
        std::shared_ptr<InteractiveObject> target;
        QPointF local;
    };
    using PointerUse = DisplayObject::PointerUse;
    // The topmost object that takes point p for this use: each object on the way down
    // answers for itself.
    Hit hitTest(QPointF p, PointerUse use) const;
    void dispatchRollOver(InteractiveObject* target);
    void dispatchRollOut(InteractiveObject* target);
    void dispatchRelease(InteractiveObject* target, bool inside);
    void updateHover();
    void updateDrag();
    // A key's work, before the pointer's target is found again.
    void dispatchKey(const KeyEvent& key);
    // Tab and Shift+Tab: the next or previous object of the Tab order (visible,
    // enabled, tab-enabled interactive objects in reading order, top to bottom, then
    // left to right), round to the first or last.
    void moveFocus(bool backwards);
    std::vector<InteractiveObject*> tabOrder() const;
    // The object a shortcut for `key` presses now, if any.
    InteractiveObject* shortcutTarget(const KeyEvent& key);
    void showFocus(bool on);

    Stage& m_stage;
    ChangeRecord& m_changes;
    StageDamage& m_damage;
    Clipboard* m_clipboard;

    QPointF m_mouse{-1, -1};
    bool m_mouseDown = false;
    bool m_ctrl = false;
    std::weak_ptr<InteractiveObject> m_hovered;
    std::weak_ptr<InteractiveObject> m_pressed;
    std::weak_ptr<InteractiveObject> m_focus;
    bool m_focusShown = false;
    std::vector<std::pair<Shortcut, std::weak_ptr<InteractiveObject>>> m_shortcuts;
    ClipList m_mouseListeners;

    std::weak_ptr<Clip> m_drag;
    QRectF m_dragBounds;
    QPointF m_dragOffset;
};

} // namespace horavel
