#pragma once
// A movie clip: children at depths, found by name; an optional timeline from its
// symbol; variables; tint; and the hooks the interface classes override.
#include "InteractiveObject.h"
#include "SharedText.h"
#include "SymbolDef.h"

#include <QRgb>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace horavel {

class TextField;

class Clip : public InteractiveObject {
  public:
    Clip() = default;

    // Children. Depths made by code start at 0; a timeline's own children sit below them.
    std::shared_ptr<DisplayObject> getChild(TextView name) const;
    template <typename T> std::shared_ptr<T> child(TextView name) const
    {
        return std::dynamic_pointer_cast<T>(getChild(name));
    }
    std::shared_ptr<DisplayObject> childAtDepth(int depth) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return m_children; }
    int getNextHighestDepth() const;
    std::shared_ptr<Clip> createEmptyMovieClip(Text name, int depth);
    // Attaches a library symbol, constructed as its bound class; null when the name is unknown.
    std::shared_ptr<Clip> attachMovie(std::string_view linkageName, Text name, int depth);
    std::shared_ptr<TextField> createTextField(Text name, int depth, double x, double y, double width,
                                               double height);
    // Puts an object made elsewhere at a depth, replacing what stood there.
    void addChildAt(std::shared_ptr<DisplayObject> child, int depth);
    void removeChild(const DisplayObject& child);
    void removeAllChildren(); // at once, however many there are
    void reserveChildren(std::size_t count);
    void removeMovieClip(); // removes this clip from its parent

    // Timeline (frames are numbered from 1).
    void gotoAndPlay(const std::string& label);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);
    void play();
    void stop();
    bool isPlaying() const { return m_playing; }
    int _currentframe() const { return m_frame; }
    int _totalframes() const { return m_symbol ? m_symbol->frameCount() : 1; }
    const SymbolRef& symbol() const { return m_symbol; }

    // Variables; a text field bound to one of them shows its value.
    void setVariable(const Text& name, SharedText value);
    std::optional<Text> variable(const Text& name) const;
    // The stored value itself, or null when there is no such variable: a value may be
    // a whole data file, which a reader need not copy, and a holder that keeps it (a
    // bound field) shares. A stored value is replaced, never changed in place.
    const SharedText* findVariable(const Text& name) const;
    // Removes a variable and hands its value over; nothing when there is none.
    std::optional<SharedText> takeVariable(const Text& name);

    // Paints the whole clip in one colour (alpha kept); clearTint() undoes it.
    void setRGB(QRgb rgb);
    void clearTint();

    // Drag within a rectangle of parent coordinates, not centred on the pointer.
    void startDrag(const QRectF& bounds);
    void stopDrag();

    // Pointer behaviour as a button: events only over its content.
    void setButtonMode(bool on)
    {
        m_buttonMode = on;
        invalidate(kInteractive);
    }
    bool isInteractive() const override { return m_buttonMode; }
    bool buttonMode() const { return m_buttonMode; }
    // Takes the wheel anywhere over its bounds, in place of whatever it holds.
    void setWheelArea(bool on)
    {
        m_wheelArea = on;
        invalidate(kInteractive);
    }
    bool wheelArea() const { return m_wheelArea; }
    bool takesWheel() const override { return m_wheelArea; }
    // A wheel area takes the wheel over its whole box, so gaps between its parts count;
    // a clip in button mode takes what its content covers; any other clip asks its
    // children.
    PointerAnswer answerPointer(QPointF local, PointerUse use) const override;
    const Clip* container() const override { return this; }

    // Handlers that the runtime calls; set the ones a class wants in its onConstruct.
    void listenEnterFrame(bool on = true);
    void listenMouse(bool on = true);
    bool listensEnterFrame() const { return m_listensEnterFrame; }
    bool listensMouse() const { return m_listensMouse; }
    std::function<void()> enterFrameHandler; // used by the default onEnterFrame
    // Whether the per-tick handler can do without its ticks until the next event. The
    // stage asks only after a tick that changed nothing it shows, plays or sends, and
    // the ticks it waits through still run, late and in a row, before the next event:
    // a handler that only moves its own counters rests. One that counts quietly towards
    // a visible change, or keeps anything going that the stage does not see, says no
    // (through an override or restHandler).
    virtual bool restsOnTick() const { return !restHandler || restHandler(); }
    std::function<bool()> restHandler;
    // The same question asked more finely, after the quiet tick `now`: the first tick
    // the handler must not wait out (now + 1 when it needs the next one; the largest
    // long when it needs none). It may name a tick too early, never one too late.
    virtual long restsUntilTick(long now) const
    {
        return restsOnTick() ? std::numeric_limits<long>::max() : now + 1;
    }

    virtual void onConstruct() {} // the class's constructor body: children exist by now
    virtual void onLoad() {}
    virtual void onEnterFrame();
    virtual void onMouseMove() {}
    virtual void onMouseDown() {}
    virtual void onMouseUp() {}

    QRectF contentBounds() const override;
    bool hitsLocal(QPointF p) const override;
    void render(Renderer& r, const RenderState& state) const override;

  protected:
    template <typename Fn> void forEachContentPicture(Fn&& fn) const
    {
        if (m_symbol && m_symbol->isPictureOnly())
            for (const Placement& p : m_symbol->frameAt(1).place)
                if (const auto* picture = std::get_if<PictureRef>(&p.content); picture && *picture)
                    fn(**picture, QPointF(p.x, p.y));
    }
    void renderChildren(Renderer& r, const RenderState& state, const std::vector<std::size_t>* only) const;
    bool computeHasInteractive() const override;

  public:
    // --- For the stage, which makes clips and runs their timelines ---
    // The symbol a clip is made from, set before it comes to life.
    void setSymbol(SymbolRef symbol) { m_symbol = std::move(symbol); }
    // Arrives at frame 1 (its children placed), then runs the class's constructor body.
    void comeToLife();
    // Once its parent's frame is complete: onLoad, then it plays if it has frames to
    // play, and frame 1's script and sounds run.
    void finishLoad();
    // A frame's script, then its sounds.
    void runFrame(int frame);
    // One tick of its timeline, unless it was sent to a frame during this tick.
    void advanceOnTick(long tick);
    void detach() override;

  private:
    void insertChild(std::shared_ptr<DisplayObject> child, int depth);
    void childAppeared(const DisplayObject& child);
    void dropChildAt(std::size_t index);
    // Arriving at a frame: fix the display list; the script and sounds come after.
    void arriveAt(int frame);
    void advanceFrame(); // one tick of a playing timeline

    SymbolRef m_symbol;
    std::vector<std::shared_ptr<DisplayObject>> m_children; // sorted by depth
    int m_frame = 1;
    bool m_playing = false;
    long m_jumpedOnTick = -1; // a clip sent to a frame during a tick does not also advance in it
    bool m_buttonMode = false;
    bool m_wheelArea = false;
    bool m_listensEnterFrame = false;
    bool m_listensMouse = false;
    bool m_listedForEnterFrame = false; // in the stage's list, once for the clip's life
    bool m_listedForMouse = false;
    std::map<Text, SharedText> m_variables;

    // For clips with many children (a long list): the children ordered by their top
    // edge, so that drawing looks only at those near the open window. Below this many
    // children, looking at each costs less than keeping the order.
    static constexpr std::size_t kIndexedChildren = 64;
    struct RowIndex {
        unsigned epoch = ~0u;
        bool usable = false;
        double tallest = 0;
        std::vector<std::pair<double, std::size_t>> byTop;
    };
    const RowIndex& rowIndex() const;
    mutable RowIndex m_rowIndex;
};

} // namespace horavel
