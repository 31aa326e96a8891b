#include "Clip.h"

#include "RenderState.h"
#include "Stage.h"
#include "TextField.h"

#include <algorithm>

namespace horavel {

std::shared_ptr<DisplayObject> Clip::getChild(TextView name) const
{
    for (const auto& c : m_children)
        if (c->m_name == name)
            return c;
    return nullptr;
}

std::shared_ptr<DisplayObject> Clip::childAtDepth(int depth) const
{
    const auto it = std::lower_bound(m_children.begin(), m_children.end(), depth,
                                     [](const auto& c, int d) { return c->m_depth < d; });
    return it != m_children.end() && (*it)->m_depth == depth ? *it : nullptr;
}

int Clip::getNextHighestDepth() const
{
    return m_children.empty() ? 0 : std::max(0, m_children.back()->m_depth + 1);
}

void Clip::insertChild(std::shared_ptr<DisplayObject> child, int depth)
{
    const auto it = std::lower_bound(m_children.begin(), m_children.end(), depth,
                                     [](const auto& c, int d) { return c->m_depth < d; });
    if (it != m_children.end() && (*it)->m_depth == depth)
        dropChildAt(static_cast<std::size_t>(it - m_children.begin()));
    child->m_depth = depth;
    child->m_parent = this;
    child->m_stage = stage();
    const auto at = std::lower_bound(m_children.begin(), m_children.end(), depth,
                                     [](const auto& c, int d) { return c->m_depth < d; });
    m_children.insert(at, std::move(child));
    markDirty();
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
    if (Stage* s = stage())
        s->forget(*gone);
    gone->detach();
    markDirty();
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

std::shared_ptr<Clip> Clip::createEmptyMovieClip(const Text& name, int depth)
{
    if (!writable() || !stage())
        return nullptr;
    return stage()->createClip(*this, nullptr, name, depth);
}

std::shared_ptr<Clip> Clip::attachMovie(const std::string& linkageName, const Text& name, int depth)
{
    if (!writable() || !stage())
        return nullptr;
    return stage()->attachSymbol(*this, linkageName, name, depth);
}

std::shared_ptr<TextField> Clip::createTextField(const Text& name, int depth, double x, double y, double width,
                                                 double height)
{
    if (!writable())
        return nullptr;
    auto field = std::make_shared<TextField>();
    field->set_name(name);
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
    const auto& wanted = m_symbol->displayListAt(frame);
    // Remove what the frame no longer holds; code-made children have no placement.
    for (std::size_t i = m_children.size(); i-- > 0;) {
        const auto& c = m_children[i];
        if (!c->m_placement)
            continue;
        const auto it = wanted.find(c->m_depth + Stage::kTimelineDepthBase);
        if (it == wanted.end() || it->second != c->m_placement)
            dropChildAt(i);
    }
    // Place what is new, constructed, then give each its onLoad.
    std::vector<std::shared_ptr<DisplayObject>> created;
    for (const auto& [depth, placement] : wanted) {
        const auto existing = childAtDepth(depth - Stage::kTimelineDepthBase);
        if (existing && existing->m_placement == placement)
            continue;
        if (auto obj = stage()->instantiate(*this, *placement))
            created.push_back(std::move(obj));
    }
    m_frame = frame;
    for (auto& obj : created)
        if (auto clip = std::dynamic_pointer_cast<Clip>(obj); clip && !clip->isRemoved())
            stage()->finishLoad(*clip);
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
    runFrame(frame);
}

void Clip::gotoAndStop(int frame)
{
    if (!writable() || !m_symbol || frame < 1 || frame > m_symbol->frameCount())
        return;
    m_jumpedOnTick = stage() ? stage()->ticks() : -1;
    m_playing = false;
    arriveAt(frame);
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

void Clip::setVariable(const Text& name, const Text& value)
{
    if (!writable())
        return;
    m_variables[name] = value;
    for (const auto& c : m_children)
        if (auto* field = dynamic_cast<TextField*>(c.get()); field && field->variable() == name)
            field->setText(value);
}

std::optional<Text> Clip::variable(const Text& name) const
{
    const auto it = m_variables.find(name);
    if (it == m_variables.end())
        return std::nullopt;
    return it->second;
}

void Clip::setRGB(QRgb rgb)
{
    rgb &= 0xFFFFFF;
    if (!writable() || m_tint == rgb)
        return;
    m_tint = rgb;
    markDirty();
}

void Clip::clearTint()
{
    if (!writable() || !m_tint)
        return;
    m_tint.reset();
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

void Clip::listenEnterFrame(bool on)
{
    m_listensEnterFrame = on;
    if (on && stage())
        stage()->addEnterFrameListener(*this);
}

void Clip::listenMouse(bool on)
{
    m_listensMouse = on;
    if (on && stage())
        stage()->addMouseListener(*this);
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
    for (const auto& c : m_children) {
        if (c->isMask())
            continue;
        const QRectF b = c->contentBounds();
        if (b.isNull())
            continue;
        bounds = bounds.united(c->localTransform().mapRect(b));
    }
    return bounds;
}

bool Clip::hitsLocal(QPointF p) const
{
    for (const auto& c : m_children) {
        if (!c->_visible() || c->isMask())
            continue;
        if (c->hitsLocal(c->localTransform().inverted().map(p)))
            return true;
    }
    return false;
}

void Clip::render(Renderer& r, const RenderState& state) const
{
    QRectF maskRect;
    int maskUntil = 0;
    bool masking = false;
    for (const auto& c : m_children) {
        if (masking && c->m_depth > maskUntil)
            masking = false;
        if (c->isMask()) {
            // A mask draws nothing; it opens a window for the layers above it.
            masking = true;
            maskUntil = c->clipDepth();
            const QTransform t = c->localTransform() * state.transform;
            maskRect = c->_visible() ? t.mapRect(c->contentBounds()).intersected(state.clip) : QRectF();
            continue;
        }
        if (!c->_visible())
            continue;
        RenderState s = state;
        if (masking)
            s.clip = maskRect;
        if (s.clip.isEmpty())
            continue;
        s.opacity *= drawOpacity(c->_alpha());
        if (s.opacity <= 0)
            continue;
        s.transform = c->localTransform() * state.transform;
        if (const auto* clip = dynamic_cast<const Clip*>(c.get()); clip && clip->m_tint)
            s.tint = clip->m_tint;
        c->render(r, s);
    }
}

} // namespace horavel
