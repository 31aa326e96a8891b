#pragma once
// Anything on the display list: position, opacity, visibility and scale in its parent,
// a name, a depth. Owned by its parent; everything else refers to it weakly. A removed
// object ignores every write and says so through isRemoved().
#include "Accessible.h"
#include "Text.h"

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace horavel {

class Clip;
class InteractiveObject;
class Stage;
struct Placement;
class Renderer;
struct RenderState;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    double _x() const { return m_x; }
    double _y() const { return m_y; }
    double _alpha() const { return m_alpha; }
    bool _visible() const { return m_visible; }
    double _xscale() const { return m_xscale; }
    double _yscale() const { return m_yscale; }
    const Text& _name() const { return m_name; }
    double _width() const;
    double _height() const;
    // The pointer in this object's own coordinates.
    double _xmouse() const;
    double _ymouse() const;

    void set_x(double v);
    void set_y(double v);
    void set_alpha(double v); // any real number; drawn clamped to 0..100
    void set_visible(bool v);
    void set_xscale(double v);
    void set_yscale(double v);
    void set_width(double v);
    void set_height(double v);
    void set_name(Text name);

    int depth() const { return m_depth; }
    bool isMask() const { return m_isMask; }
    int clipDepth() const { return m_clipDepth; } // the last depth a mask covers
    bool isRemoved() const { return m_removed; }
    Clip* parent() const { return m_parent; }
    Stage* stage() const { return m_stage; }

    QTransform localTransform() const;
    QTransform stageTransform() const; // this object's coordinates -> stage pixels
    // Bounds of what this object draws, in its own coordinates (empty when nothing).
    virtual QRectF contentBounds() const = 0;
    // contentBounds(), remembered until something under this object changes.
    QRectF cachedBounds() const;
    // Where cachedBounds() lies on the stage now.
    QRectF stageBounds() const;
    // Whether this object takes pointer events itself, and whether it or anything
    // under it does (remembered likewise): the hit test skips whole subtrees that don't.
    virtual bool isInteractive() const { return false; }
    bool hasInteractive() const;
    // Whether the point (own coordinates) lies on this object's hit shape.
    virtual bool hitsLocal(QPointF p) const { return contentBounds().contains(p); }
    // What the pointer looks for at a point: what a press would reach (a hover looks for
    // the same), or what takes the wheel there.
    enum class PointerUse { Press, Hover, Wheel };
    // How this object answers a point in its own coordinates: it takes the point (only
    // interactive objects do), lets it pass to what lies below, or leaves the answer to
    // its children. Plain pictures and shapes let every point pass.
    enum class PointerAnswer { Passes, Takes, AskChildren };
    virtual PointerAnswer answerPointer(QPointF local, PointerUse use) const
    {
        (void)local;
        (void)use;
        return PointerAnswer::Passes;
    }
    // This object as something the pointer and keys reach; null for plain ones.
    virtual InteractiveObject* interactive() { return nullptr; }
    // The clip whose children answer in this object's place; null for all but clips.
    virtual const Clip* container() const { return nullptr; }
    virtual void render(Renderer& r, const RenderState& state) const = 0;

    // What a screen reader is told of this object (see Accessible.h): by default what
    // describeAs gave it, nothing when it was given nothing; unavailable whenever
    // `unavailableWhile` says so, where it was given one.
    virtual AccessInfo describe() const;
    void describeAs(AccessRole role, Text name, std::function<bool()> unavailableWhile = {});
    // Its items and what each is; pressItem presses one as the pointer would, when it
    // can be used now.
    virtual int accessItemCount() const { return 0; }
    virtual AccessInfo describeItem(int item) const
    {
        (void)item;
        return {};
    }
    virtual bool pressItem(int item)
    {
        (void)item;
        return false;
    }
    // The item the keyboard is on while this object has the focus; -1 for none.
    virtual int focusedItem() const { return -1; }
    // What a press on this node presses: by default itself, when the pointer can press
    // it; null when it cannot be pressed.
    virtual InteractiveObject* pressTarget();

    // --- For the display list and the stage's drawing, not for the interface ---
    // The timeline placement that made this object, if any.
    const Placement* placement() const { return m_placement; }
    // Takes a timeline placement's name, position, opacity and mask, before the object
    // joins its parent; depths in the placement sit `depthBase` above the object's.
    void takePlacement(const Placement& placement, int depthBase);
    // Joins `parent` at `depth`, on the parent's stage; or, for the root, a stage alone.
    void joinParent(Clip& parent, int depth);
    void joinStage(Stage& stage) { m_stage = &stage; }
    // Leaves the display list for good: every link is cut, and every write is ignored
    // from now on. A clip's children leave with it.
    virtual void detach();
    // The tint drawn over this object and what it holds (clips set one with setRGB).
    std::optional<QRgb> tint() const { return m_tint; }
    // Stage pixels that hold everything this object and its children put on the last
    // frame (null before it was first drawn): what a change must redraw besides where the
    // object lies afterwards. Renewed wherever a frame meets it and when its change is drawn.
    const QRectF& lastDrawn() const { return m_drawn; }
    void setLastDrawn(const QRectF& area) const { m_drawn = area; }
    // Whether the stage holds this object among the changes for its next frame.
    bool changeQueued() const { return (m_stale & kChangeQueued) != 0; }
    void setChangeQueued(bool on) const
    {
        m_stale = on ? (m_stale | kChangeQueued) : (m_stale & ~kChangeQueued);
    }
    // Counts the changes of this object's bounds, so that caches built on them know when
    // they are stale.
    unsigned boundsEpoch() const { return m_boundsEpoch; }

  protected:
    DisplayObject() = default;
    // How this object draws changed: the stage redraws where it was drawn and where it
    // lies by the next frame.
    void markDirty() const;
    // What an object's change makes stale in it and in every clip above it: its bounds
    // (what it draws changed size) and whether it or anything under it takes the pointer.
    enum Stale : std::uint8_t { kBounds = 1, kInteractive = 2 };
    // Marks this object and its ancestors; the walk ends at the first ancestor marked
    // already, since anything above a stale answer is stale too.
    void invalidate(std::uint8_t stale);
    virtual bool computeHasInteractive() const { return isInteractive(); }
    // Writes are ignored once removed.
    bool writable() const { return !m_removed; }
    void setTint(std::optional<QRgb> tint) { m_tint = tint; }

  private:
    // A move or a scale changes where this object lies in its parent; opacity does not.
    enum class Placing { Moves, Stays };
    void setNumber(double& member, double v, Placing placing);
    static constexpr std::uint8_t kChangeQueued = 4;

    Text m_name;
    double m_x = 0, m_y = 0, m_alpha = 100, m_xscale = 100, m_yscale = 100;
    bool m_visible = true;
    bool m_removed = false;
    int m_depth = 0;
    int m_clipDepth = 0;
    bool m_isMask = false;
    Clip* m_parent = nullptr; // valid while attached; the parent clears it
    Stage* m_stage = nullptr;
    const Placement* m_placement = nullptr; // the timeline placement that made it, if any
    std::optional<QRgb> m_tint;
    mutable QRectF m_bounds;
    mutable bool m_interactive = false;
    // What is stale (kBounds, kInteractive) or queued (kChangeQueued); a new object
    // knows neither its bounds nor whether it takes the pointer.
    mutable std::uint8_t m_stale = kBounds | kInteractive;
    unsigned m_boundsEpoch = 0;
    mutable QRectF m_drawn;
    struct Described {
        AccessRole role;
        Text name;
        std::function<bool()> unavailableWhile;
    };
    std::unique_ptr<Described> m_described; // only for the few objects that are nodes
};

} // namespace horavel
