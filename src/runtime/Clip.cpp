#include "Clip.h"

#include "RenderState.h"
#include "Renderer.h"
#include "Stage.h"
#include "TextField.h"

#include <algorithm>

namespace horavel {

std::shared_ptr<DisplayObject> Clip::getChild(TextView name) const
{
    for (const auto& c : m_children)
        if (c->_name() == name)
            return c;
    return nullptr;
}

std::shared_ptr<DisplayObject> Clip::childAtDepth(int depth) const
{
    const auto it = std::lower_bound(m_children.begin(), m_children.end(), depth,
                                     [](const auto& c, int d) { return c->depth() < d; });
    return it != m_children.end() && (*it)->depth() == depth ? *it : nullptr;
}

int Clip::getNextHighestDepth() const
{
    return m_children.empty() ? 0 : std::max(0, m_children.back()->depth() + 1);
}

void Clip::insertChild(std::shared_ptr<DisplayObject> child, int depth)
{
    if (!m_children.empty() && depth > m_children.back()->depth()) {
        // The common case, the next free depth: straight onto the end.
        child->joinParent(*this, depth);
        m_children.push_back(std::move(child));
        invalidate(kBounds | kInteractive);
        childAppeared(*m_children.back());
        return;
    }
    const auto it = std::lower_bound(m_children.begin(), m_children.end(), depth,
                                     [](const auto& c, int d) { return c->depth() < d; });
    if (it != m_children.end() && (*it)->depth() == depth)
        dropChildAt(static_cast<std::size_t>(it - m_children.begin()));
    child->joinParent(*this, depth);
    const auto at = std::lower_bound(m_children.begin(), m_children.end(), depth,
                                     [](const auto& c, int d) { return c->depth() < d; });
    const auto placed = m_children.insert(at, std::move(child));
    invalidate(kBounds | kInteractive);
    childAppeared(**placed);
}

void Clip::childAppeared(const DisplayObject& child)
{
    // A new child draws only over its own place; a new mask cuts whatever it covers.
    if (child.isMask())
        markDirty();
    else if (Stage* s = stage())
        s->damage(child);
}

void Clip::addChildAt(std::shared_ptr<DisplayObject> child, int depth)
{
    if (!writable() || !child)
        return;
    insertChild(std::move(child), depth);
}

void Clip::dropChildAt(std::size_t index)
{
    std::shared_ptr<DisplayObject> gone = m_children[index];
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    if (Stage* s = stage()) {
        s->forget(*gone);
        // What it drew goes; a mask that goes leaves what it cut whole again.
        if (gone->isMask())
            markDirty();
        else
            s->damage(gone->lastDrawn());
    }
    gone->detach();
    invalidate(kBounds | kInteractive);
}

void Clip::reserveChildren(std::size_t count)
{
    m_children.reserve(count);
}

void Clip::removeAllChildren()
{
    if (m_children.empty())
        return;
    std::vector<std::shared_ptr<DisplayObject>> gone;
    gone.swap(m_children);
    for (auto& c : gone) {
        if (Stage* s = stage())
            s->forget(*c);
        c->detach();
    }
    invalidate(kBounds | kInteractive);
    markDirty();
}

bool Clip::computeHasInteractive() const
{
    if (m_buttonMode || m_wheelArea)
        return true;
    for (const auto& c : m_children)
        if (c->hasInteractive())
            return true;
    return false;
}

void Clip::removeChild(const DisplayObject& child)
{
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == &child) {
            dropChildAt(i);
            return;
        }
    }
}

void Clip::removeMovieClip()
{
    if (Clip* p = parent())
        p->removeChild(*this);
}

void Clip::detach()
{
    // Children go with their parent: each is marked removed too.
    for (auto& c : m_children)
        c->detach();
    m_children.clear();
    DisplayObject::detach();
}

std::shared_ptr<Clip> Clip::createEmptyMovieClip(Text name, int depth)
{
    if (!writable() || !stage())
        return nullptr;
    return stage()->createClip(*this, nullptr, std::move(name), depth);
}

std::shared_ptr<Clip> Clip::attachMovie(std::string_view linkageName, Text name, int depth)
{
    if (!writable() || !stage())
        return nullptr;
    return stage()->attachSymbol(*this, linkageName, std::move(name), depth);
}

std::shared_ptr<TextField> Clip::createTextField(Text name, int depth, double x, double y, double width,
                                                 double height)
{
    if (!writable())
        return nullptr;
    auto field = std::make_shared<TextField>();
    field->set_name(std::move(name));
    field->set_x(x);
    field->set_y(y);
    field->setSize(width, height);
    insertChild(field, depth);
    return field;
}

// --- timeline ---------------------------------------------------------------------

void Clip::arriveAt(int frame)
{
    if (!m_symbol || frame < 1 || frame > m_symbol->frameCount() || !stage())
        return;
    if (m_symbol->isPictureOnly()) {
        m_frame = frame; // the pictures are drawn from the symbol: nothing to place
        return;
    }
    const auto& wanted = m_symbol->displayListAt(frame);
    // Remove what the frame no longer holds; code-made children have no placement.
    for (std::size_t i = m_children.size(); i-- > 0;) {
        const auto& c = m_children[i];
        if (!c->placement())
            continue;
        const auto it = wanted.find(c->depth() + Stage::kTimelineDepthBase);
        if (it == wanted.end() || it->second != c->placement())
            dropChildAt(i);
    }
    // Place what is new, constructed, then give each its onLoad.
    std::vector<std::shared_ptr<Clip>> created; // only clips have an onLoad
    for (const auto& [depth, placement] : wanted) {
        const auto existing = childAtDepth(depth - Stage::kTimelineDepthBase);
        if (existing && existing->placement() == placement)
            continue;
        if (auto clip = std::dynamic_pointer_cast<Clip>(stage()->instantiate(*this, *placement)))
            created.push_back(std::move(clip));
    }
    m_frame = frame;
    for (auto& clip : created)
        if (!clip->isRemoved())
            clip->finishLoad();
}

void Clip::comeToLife()
{
    m_frame = 1;
    if (m_symbol)
        arriveAt(1);
    onConstruct();
}

void Clip::finishLoad()
{
    if (isRemoved())
        return;
    onLoad();
    m_playing = m_symbol && m_symbol->frameCount() > 1;
    runFrame(1);
}

void Clip::advanceOnTick(long tick)
{
    if (m_jumpedOnTick != tick)
        advanceFrame();
}

void Clip::runFrame(int frame)
{
    if (!m_symbol || !stage())
        return;
    const Frame& f = m_symbol->frameAt(frame);
    if (f.script)
        f.script(*this);
    if (Stage* s = stage())
        for (const auto& sound : f.sounds)
            s->startSound(sound);
}

void Clip::advanceFrame()
{
    if (!m_playing || !m_symbol)
        return;
    const int next = m_frame >= m_symbol->frameCount() ? 1 : m_frame + 1;
    arriveAt(next);
    runFrame(next);
}

void Clip::gotoAndPlay(int frame)
{
    if (!writable() || !m_symbol || frame < 1 || frame > m_symbol->frameCount())
        return;
    m_jumpedOnTick = stage() ? stage()->ticks() : -1;
    m_playing = true;
    arriveAt(frame);
    if (!stage() || !stage()->holdFrameScript(*this, frame))
        runFrame(frame);
}

void Clip::gotoAndStop(int frame)
{
    if (!writable() || !m_symbol || frame < 1 || frame > m_symbol->frameCount())
        return;
    m_jumpedOnTick = stage() ? stage()->ticks() : -1;
    m_playing = false;
    arriveAt(frame);
    if (!stage() || !stage()->holdFrameScript(*this, frame))
        runFrame(frame);
}

void Clip::gotoAndPlay(const std::string& label)
{
    if (m_symbol)
        gotoAndPlay(m_symbol->frameOfLabel(label));
}

void Clip::gotoAndStop(const std::string& label)
{
    if (m_symbol)
        gotoAndStop(m_symbol->frameOfLabel(label));
}

void Clip::play()
{
    if (writable())
        m_playing = m_symbol && m_symbol->frameCount() > 1;
}

void Clip::stop()
{
    m_playing = false;
}

// --- variables, tint, drag, handlers ------------------------------------------------

void Clip::setVariable(const Text& name, SharedText value)
{
    if (!writable())
        return;
    const SharedText& stored = m_variables[name] = std::move(value);
    for (const auto& c : m_children)
        if (auto* field = dynamic_cast<TextField*>(c.get()); field && field->variable() == name)
            field->shareText(stored);
}

std::optional<Text> Clip::variable(const Text& name) const
{
    if (const SharedText* value = findVariable(name))
        return value->toText();
    return std::nullopt;
}

const SharedText* Clip::findVariable(const Text& name) const
{
    const auto it = m_variables.find(name);
    return it == m_variables.end() ? nullptr : &it->second;
}

std::optional<SharedText> Clip::takeVariable(const Text& name)
{
    // A removed clip changes nothing: it still hands the value over, shared.
    if (!writable()) {
        const SharedText* value = findVariable(name);
        return value ? std::optional<SharedText>(*value) : std::nullopt;
    }
    auto node = m_variables.extract(name);
    if (!node)
        return std::nullopt;
    return std::move(node.mapped());
}

void Clip::setRGB(QRgb rgb)
{
    rgb = rgb & 0xFFFFFF;
    if (!writable() || tint() == rgb)
        return;
    setTint(rgb);
    markDirty();
}

void Clip::clearTint()
{
    if (!writable() || !tint())
        return;
    setTint(std::nullopt);
    markDirty();
}

void Clip::startDrag(const QRectF& bounds)
{
    if (writable() && stage())
        stage()->beginDrag(*this, bounds);
}

void Clip::stopDrag()
{
    if (stage())
        stage()->endDrag();
}

// The stage lists a clip once for its life: turning listening off only mutes it, so
// listening again must not list it twice (its handler would run twice a tick).
void Clip::listenEnterFrame(bool on)
{
    m_listensEnterFrame = on;
    if (on && !m_listedForEnterFrame && stage()) {
        m_listedForEnterFrame = true;
        stage()->addEnterFrameListener(*this);
    }
}

void Clip::listenMouse(bool on)
{
    m_listensMouse = on;
    if (on && !m_listedForMouse && stage()) {
        m_listedForMouse = true;
        stage()->addMouseListener(*this);
    }
}

void Clip::onEnterFrame()
{
    if (enterFrameHandler)
        enterFrameHandler();
}

// --- geometry and drawing -------------------------------------------------------------

QRectF Clip::contentBounds() const
{
    QRectF bounds;
    forEachContentPicture(
        [&](const Picture& picture, QPointF at) { bounds = bounds.united(picture.bounds().translated(at)); });
    for (const auto& c : m_children) {
        if (c->isMask())
            continue;
        const QRectF b = c->cachedBounds();
        if (b.isNull())
            continue;
        bounds = bounds.united(c->localTransform().mapRect(b));
    }
    return bounds;
}

DisplayObject::PointerAnswer Clip::answerPointer(QPointF local, PointerUse use) const
{
    if (use == PointerUse::Wheel && m_wheelArea)
        return cachedBounds().contains(local) ? PointerAnswer::Takes : PointerAnswer::Passes;
    if (m_buttonMode)
        return enabled() && hitsLocal(local) ? PointerAnswer::Takes : PointerAnswer::Passes;
    return PointerAnswer::AskChildren;
}

bool Clip::hitsLocal(QPointF p) const
{
    bool hit = false;
    forEachContentPicture([&](const Picture& picture, QPointF at) {
        hit = hit || picture.bounds().translated(at).contains(p);
    });
    if (hit)
        return true;
    for (const auto& c : m_children) {
        if (!c->_visible() || c->isMask())
            continue;
        if (c->hitsLocal(c->localTransform().inverted().map(p)))
            return true;
    }
    return false;
}

const Clip::RowIndex& Clip::rowIndex() const
{
    cachedBounds();
    if (m_rowIndex.epoch == boundsEpoch())
        return m_rowIndex;
    RowIndex& index = m_rowIndex;
    index.epoch = boundsEpoch();
    index.byTop.clear();
    index.tallest = 0;
    index.usable = m_children.size() >= kIndexedChildren;
    for (std::size_t i = 0; i < m_children.size() && index.usable; ++i) {
        const auto& c = m_children[i];
        if (c->isMask() || c->_yscale() < 0) {
            index.usable = false; // masks need every child in order; mirrored ones are rare
            break;
        }
        const QRectF b = c->cachedBounds();
        index.byTop.emplace_back(c->_y() + c->_yscale() / 100.0 * b.top(), i);
        index.tallest = std::max(index.tallest, c->_yscale() / 100.0 * b.height());
    }
    if (index.usable)
        std::sort(index.byTop.begin(), index.byTop.end());
    else
        index.byTop.clear();
    return index;
}

void Clip::render(Renderer& r, const RenderState& state) const
{
    // A long list: only the children whose rows can reach the window, in depth order.
    if (m_children.size() >= kIndexedChildren && state.transform.m22() > 0) {
        const RowIndex& index = rowIndex();
        if (index.usable) {
            const double top = (state.clip.top() - state.transform.dy()) / state.transform.m22();
            const double bottom = (state.clip.bottom() - state.transform.dy()) / state.transform.m22();
            auto from = std::lower_bound(index.byTop.begin(), index.byTop.end(),
                                         std::make_pair(top - index.tallest, std::size_t(0)));
            auto to = std::upper_bound(index.byTop.begin(), index.byTop.end(),
                                       std::make_pair(bottom, ~std::size_t(0)));
            std::vector<std::size_t> near;
            near.reserve(static_cast<std::size_t>(to - from));
            for (auto it = from; it != to; ++it)
                near.push_back(it->second);
            std::sort(near.begin(), near.end());
            renderChildren(r, state, &near);
            return;
        }
    }
    renderChildren(r, state, nullptr);
}

void Clip::renderChildren(Renderer& r, const RenderState& state, const std::vector<std::size_t>* only) const
{
    // The symbol's own pictures lie under any children.
    forEachContentPicture([&](const Picture& picture, QPointF at) {
        RenderState s = state;
        s.transform = QTransform::fromTranslate(at.x(), at.y()) * state.transform;
        if (s.transform.mapRect(picture.bounds()).intersects(s.clip))
            r.drawPicture(s, picture);
    });
    // Transforms here only scale and move (nothing rotates), so a child's transform
    // and its place on the stage come from four numbers, without general matrix work:
    // this loop runs over every child, which for a long list is many thousands.
    const double psx = state.transform.m11();
    const double psy = state.transform.m22();
    const double pdx = state.transform.dx();
    const double pdy = state.transform.dy();
    QRectF maskRect;
    int maskUntil = 0;
    bool masking = false;
    const std::size_t count = only ? only->size() : m_children.size();
    for (std::size_t k = 0; k < count; ++k) {
        const auto& c = m_children[only ? (*only)[k] : k];
        if (masking && c->depth() > maskUntil)
            masking = false;
        const double sx = psx * c->_xscale() / 100.0;
        const double sy = psy * c->_yscale() / 100.0;
        const double dx = pdx + psx * c->_x();
        const double dy = pdy + psy * c->_y();
        if (c->isMask()) {
            // A mask draws nothing; it opens a window for the layers above it.
            masking = true;
            maskUntil = c->clipDepth();
            c->setLastDrawn(QTransform(sx, 0, 0, sy, dx, dy).mapRect(c->cachedBounds()));
            maskRect = c->_visible() ? c->lastDrawn().intersected(state.clip) : QRectF();
            continue;
        }
        if (!c->_visible())
            continue;
        const double opacity = state.opacity * drawOpacity(c->_alpha());
        if (opacity <= 0)
            continue;
        const QRectF& clip = masking ? maskRect : state.clip;
        // Whole subtrees outside the open window are skipped without a look inside.
        const QRectF b = c->cachedBounds();
        const QRectF onStage =
            QRectF(dx + sx * b.left(), dy + sy * b.top(), sx * b.width(), sy * b.height()).normalized();
        if (clip.isEmpty() || !onStage.intersects(clip))
            continue;
        // Drawn here now, and nowhere else: what the frame held before in this window
        // has just been redrawn.
        c->setLastDrawn(onStage);
        RenderState s;
        s.transform = QTransform(sx, 0, 0, sy, dx, dy);
        s.opacity = opacity;
        s.tint = c->tint() ? c->tint() : state.tint;
        s.clip = clip;
        c->render(r, s);
    }
}

} // namespace horavel
