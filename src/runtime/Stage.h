#pragma once
// The stage: 519 x 263 pixels, white, 24 ticks a second. It owns the root clip, runs
// the ticks, draws frames when something visible changed, and connects the interface
// to the clock, the host, sounds and clipboard. What changed since the last frame is
// its StageDamage's, the pointer and keys its StageInput's; what a screen reader finds
// is answered in StageAccess.cpp.
#include "Accessible.h"
#include "Clip.h"
#include "Library.h"
#include "StageChanges.h"
#include "StageContext.h"
#include "StageDamage.h"
#include "StageInput.h"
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

    // Pointer and keys, in stage pixels (see StageInput).
    void mouseMove(QPointF p) { m_input.mouseMove(p); }
    void mouseDown(QPointF p) { m_input.mouseDown(p); }
    void mouseUp(QPointF p) { m_input.mouseUp(p); }
    void mouseWheel(QPointF p, const WheelDelta& delta) { m_input.mouseWheel(p, delta); }
    void keyDown(const KeyEvent& key) { m_input.keyDown(key); }
    void keyUp(const KeyEvent& key) { m_input.keyUp(key); }
    QPointF mousePosition() const { return m_input.mousePosition(); }
    bool isCtrlDown() const { return m_input.isCtrlDown(); }
    void syncCtrl(bool down) { m_input.syncCtrl(down); }
    bool isMouseDown() const { return m_input.isMouseDown(); }
    bool wantsHandCursor() const { return m_input.wantsHandCursor(); }
    void recheckHover(InteractiveObject& object) { m_input.recheckHover(object); }

    // Drawing: only when something visible changed since the last frame, and then only
    // where it changed (see StageDamage).
    bool needsRender() const { return m_damage.needsRender(); }
    void markDirty() { m_damage.damageAll(); }
    void damage(const DisplayObject& object) { m_damage.damage(object); }
    void damage(const QRectF& area) { m_damage.damage(area); }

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
    // The keyboard focus, shortcuts and the focus ring (see StageInput).
    void setFocus(InteractiveObject* object) { m_input.setFocus(object); }
    InteractiveObject* focused() const { return m_input.focused(); }
    TextField* focusedField() const { return m_input.focusedField(); }
    using Shortcut = StageInput::Shortcut;
    void addShortcut(Shortcut shortcut, InteractiveObject& target) { m_input.addShortcut(shortcut, target); }
    bool focusShown() const { return m_input.focusShown(); }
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
    void sendCommand(const Text& command, const Text& argument) { m_outlets.sendCommand(command, argument); }
    void sendPayload(std::string_view bytes) { m_outlets.sendPayload(bytes); }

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
    void forget(DisplayObject& object) { m_input.forget(object); }
    void beginDrag(Clip& clip, const QRectF& bounds) { m_input.beginDrag(clip, bounds); }
    void endDrag() { m_input.endDrag(); }
    void addEnterFrameListener(Clip& clip) { m_enterFrame.add(clip); }
    void addMouseListener(Clip& clip) { m_input.addMouseListener(clip); }
    // A jump made while the per-tick handlers run has its frame's script and sounds
    // held until they are all done, still in the same tick. Returns false when nothing
    // is held and the caller runs them at once.
    bool holdFrameScript(Clip& clip, int frame);

  private:
    void bringToLife(Clip& clip);
    void renderArea(Renderer& renderer, const QRectF& area);

    std::shared_ptr<const Library> m_library;
    Clock& m_clock;
    std::shared_ptr<Clip> m_root;
    std::unique_ptr<StageContext> m_context; // goes before the display list
    long m_ticks = 0;
    // Whether a tick changed what the stage shows, plays, sends or listens to; the
    // parts below are the only ways to such changes, and each notes them here.
    ChangeRecord m_changes;
    StageDamage m_damage{*this, m_changes};
    StageInput m_input;
    StageOutlets m_outlets;
    // While a late tick runs: the time it was due at.
    std::optional<std::int64_t> m_tickDueMs;

    ClipList m_timelines{m_changes};
    ClipList m_enterFrame{m_changes};
    bool m_inEnterFrame = false;
    HeldFrames m_heldFrames{m_changes};
};

} // namespace horavel
