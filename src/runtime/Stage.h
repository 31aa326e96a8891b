#pragma once
// The stage: 519 x 263 pixels, white, 24 ticks a second. It owns the root clip, runs
// the ticks, routes pointer and key events, draws frames when something visible
// changed, and connects the interface to the clock, the host, sounds and clipboard.
#include "Accessible.h"
#include "Clip.h"
#include "Library.h"
#include "StageContext.h"
#include "StagePorts.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace horavel {

class TextField;
class Renderer;

class Stage final {
  public:
    static constexpr int kWidth = 519;
    static constexpr int kHeight = 263;
    static constexpr int kTicksPerSecond = 24;
    // Children a timeline places sit this far below the depths code uses.
    static constexpr int kTimelineDepthBase = 16384;

    Stage(std::shared_ptr<const Library> library, Clock& clock, HostChannel& host, SoundSink& sounds,
          Clipboard* clipboard = nullptr);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Root variables from the start-up text (URL-encoded pairs); before the first tick.
    // The text is taken: a data file's text becomes `input` without a copy.
    void setStartupText(Text startup);
    // The same, with the text decoded already.
    void setStartupVariables(std::map<Text, SharedText> variables);
    // Gives the root its timeline and arrives at frame 1.
    void start(SymbolRef mainTimeline);

    Clip& root() { return *m_root; }
    const std::shared_ptr<Clip>& rootPtr() const { return m_root; }
    const Library* library() const { return m_library.get(); }
    Clock& clock() { return m_clock; }
    long ticks() const { return m_ticks; }

    // One tick: the main timeline advances a frame, every per-tick handler runs (the
    // easing controller's pass among them), then the other playing timelines advance.
    // A tick run late, after a rest, is given the time it was due at: the clock reads
    // that while it runs.
    void tick(std::optional<std::int64_t> dueMs = std::nullopt);

    // The first tick that has to run on time; the ticks before it may run late, one
    // after another, when the host next wakes, and always before the next event reaches
    // the stage. ticks() + 1 while anything moves, counts towards a change or was just
    // touched by an event or by anything else since the last tick; the next blink of a
    // caret; kUntilEvent when nothing will change until an event. Only a tick that
    // changed nothing shown, played or sent can start a rest, and every per-tick handler
    // must agree (Clip::restsOnTick).
    static constexpr long kUntilEvent = std::numeric_limits<long>::max();
    long restsUntil() const;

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

    // Drawing: only when something visible changed since the last frame, and then only
    // where it changed.
    bool needsRender() const { return m_dirty; }
    // Something changed that no one object accounts for: the next frame is drawn whole.
    void markDirty()
    {
        m_dirty = true;
        m_damageAll = true;
        ++m_effects;
    }
    // `object` draws differently: the next frame redraws where it was last drawn and
    // where it lies by then. Stage pixels in `area` change (something there was removed).
    void damage(const DisplayObject& object);
    void damage(const QRectF& area);

    // A whole frame, wherever something is drawn to.
    void render(Renderer& renderer);
    // A full frame on a white background, drawn at a device pixel ratio: the image has
    // ratio times the stage's pixels (rounded up) and that devicePixelRatio.
    QImage renderImage(double ratio = 1.0);
    // The same into an image kept by the caller, so a window reuses one buffer.
    void renderInto(QImage& image, double ratio = 1.0);
    // Brings `image`, which holds the last frame this stage drew at `ratio`, up to date
    // by redrawing only what changed since; draws it whole when it is not such an image,
    // or when most of it changed. Returns the device pixels redrawn (empty when nothing
    // changed).
    QRegion renderChangesInto(QImage& image, double ratio = 1.0);

    // Sounds by library name; a missing name is silent.
    void startSound(const std::string& linkageName);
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
    bool caretVisible() const;

    // What a screen reader finds (see Accessible.h). The nodes directly under `node`
    // (null: the root), in the order they are drawn; hidden objects hold none.
    std::vector<DisplayObject*> accessChildren(const DisplayObject* node) const;
    // What `node` or one of its items is, with what only the stage knows added: a node
    // whose press target is disabled, hidden or missing is unavailable.
    AccessInfo describe(DisplayObject& node, int item = -1) const;
    // The screen the stage shows, as its content tells it.
    AccessInfo describeScreen() const { return m_context ? m_context->describeScreen() : AccessInfo{}; }
    // The node (and item) that has the keyboard focus; null for none.
    std::pair<DisplayObject*, int> accessFocus() const;
    // Presses a node or one of its items as Space presses what has the focus; false
    // when it cannot be used now.
    bool accessPress(DisplayObject& node, int item = -1);

    // The time in whole milliseconds since start; while a late tick runs, the time it
    // was due at.
    std::int64_t getTimer() const { return m_tickDueMs ? *m_tickDueMs : m_clock.getTimer(); }
    // A command to the host, with its argument.
    void sendCommand(const Text& command, const Text& argument)
    {
        ++m_effects;
        m_host.sendCommand(command, argument);
    }
    void sendPayload(std::string_view bytes)
    {
        ++m_effects;
        m_host.sendPayload(bytes);
    }

    // What the content keeps beside the display list (null until it sets it).
    StageContext* context() const { return m_context.get(); }
    void setContext(std::unique_ptr<StageContext> context) { m_context = std::move(context); }

    // `clip`'s per-tick handler runs first in every tick, whenever the others started
    // listening.
    void runFirstEachTick(const Clip& clip);

    // Used by clips.
    std::shared_ptr<DisplayObject> instantiate(Clip& parent, const Placement& placement);
    std::shared_ptr<Clip> createClip(Clip& parent, SymbolRef symbol, Text name, int depth,
                                     std::shared_ptr<Clip> object = nullptr);
    std::shared_ptr<Clip> attachSymbol(Clip& parent, std::string_view linkageName, Text name, int depth);
    void forget(DisplayObject& object);
    void beginDrag(Clip& clip, const QRectF& bounds);
    void endDrag();
    void addEnterFrameListener(Clip& clip);
    void addMouseListener(Clip& clip);
    // A jump made while the per-tick handlers run has its frame's script and sounds
    // held until they are all done, still in the same tick. Returns false when nothing
    // is held and the caller runs them at once.
    bool holdFrameScript(Clip& clip, int frame);

  private:
    struct Hit {
        std::shared_ptr<InteractiveObject> target;
        QPointF local;
    };
    using PointerUse = DisplayObject::PointerUse;
    // The topmost object that takes point p for this use: each object on the way down
    // answers for itself.
    Hit hitTest(QPointF p, PointerUse use) const;
    void bringToLife(Clip& clip);
    void adopt(DisplayObject& object, Clip& parent);
    void dispatchRollOver(InteractiveObject* target);
    void dispatchRollOut(InteractiveObject* target);
    void dispatchRelease(InteractiveObject* target, bool inside);
    void updateHover();
    // A key's work, before the pointer's target is found again.
    void dispatchKey(const KeyEvent& key);
    // Tab and Shift+Tab: the next or previous object of the Tab order (visible,
    // enabled, tab-enabled interactive objects in reading order, top to bottom, then
    // left to right), round to the first or last.
    void moveFocus(bool backwards);
    std::vector<InteractiveObject*> tabOrder() const;
    // Space on a focused object: a pointer's press and release over it.
    void pressWithKeys(InteractiveObject& object);
    // The object a shortcut for `key` presses now, if any.
    InteractiveObject* shortcutTarget(const KeyEvent& key);
    // Where the focus ring lies on the stage now; empty when none shows.
    QRectF focusRing() const;
    void showFocus(bool on);
    void updateDrag();
    void forEachListener(std::vector<std::weak_ptr<Clip>>& list, const std::function<void(Clip&)>& fn);
    void runHeldFrameScripts();
    // An event changes state that only the next tick acts on: no rest before it.
    void noteEvent() { m_lastTickQuiet = false; }
    void damageEverything();
    // Adds where the changed objects lie now to the damage and remembers them as drawn
    // there, then hands the damage over: nothing when the frame is to be drawn whole.
    std::optional<std::vector<QRectF>> takeDamage();
    void renderArea(Renderer& renderer, const QRectF& area);

    std::shared_ptr<const Library> m_library;
    Clock& m_clock;
    HostChannel& m_host;
    SoundSink& m_sounds;
    Clipboard* m_clipboard;
    std::shared_ptr<Clip> m_root;
    std::unique_ptr<StageContext> m_context; // goes before the display list
    long m_ticks = 0;
    bool m_dirty = true;
    // What changed since the last frame: the stage rectangles that held what changed, and
    // the objects whose present place is to be added when the frame is drawn. Too many
    // of them, or a change of unknown extent, and the frame is drawn whole.
    bool m_damageAll = true;
    std::vector<QRectF> m_damage;
    std::vector<std::weak_ptr<const DisplayObject>> m_damaged;
    static constexpr std::size_t kMostDamage = 256;
    // What the stage shows, plays, sends or starts listening to, counted, so that a tick
    // can tell whether it changed any of it.
    long m_effects = 0;
    long m_effectsAfterTick = 0;
    bool m_lastTickQuiet = false;
    // While a late tick runs: the time it was due at.
    std::optional<std::int64_t> m_tickDueMs;

    QPointF m_mouse{-1, -1};
    bool m_mouseDown = false;
    bool m_ctrl = false;
    std::weak_ptr<InteractiveObject> m_hovered;
    std::weak_ptr<InteractiveObject> m_pressed;
    std::weak_ptr<InteractiveObject> m_focus;
    bool m_focusShown = false;
    std::vector<std::pair<Shortcut, std::weak_ptr<InteractiveObject>>> m_shortcuts;
    QRectF m_ringDrawn; // where the ring was on the last frame

    std::weak_ptr<Clip> m_drag;
    QRectF m_dragBounds;
    QPointF m_dragOffset;

    std::vector<std::weak_ptr<Clip>> m_timelines;
    std::vector<std::weak_ptr<Clip>> m_enterFrame;
    std::vector<std::weak_ptr<Clip>> m_mouseListeners;

    struct HeldFrame {
        std::weak_ptr<Clip> clip;
        int frame;
    };
    bool m_inEnterFrame = false;
    std::vector<HeldFrame> m_heldFrames;
};

} // namespace horavel
