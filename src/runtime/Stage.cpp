#include "Stage.h"

#include "Bitmap.h"
#include "QPainterRenderer.h"
#include "SimpleButton.h"
#include "StartupVariables.h"
#include "TextField.h"

#include <QPainter>

#include <algorithm>

#include <cmath>

namespace horavel {

Stage::Stage(std::shared_ptr<const Library> library, Clock& clock, HostChannel& host, SoundSink& sounds,
             Clipboard* clipboard)
    : m_library(std::move(library)), m_clock(clock), m_root(std::make_shared<Clip>()),
      m_input(*this, m_changes, m_damage, clipboard), m_outlets(m_changes, host, sounds)
{
    m_root->joinStage(*this);
}

Stage::~Stage()
{
    // Everything still referred to elsewhere learns that it is gone.
    m_root->detach();
}

void Stage::setStartupText(Text startup)
{
    std::map<Text, SharedText> variables;
    for (auto& [name, value] : decodeStartupVariables(std::move(startup)))
        variables.emplace(name, std::move(value));
    setStartupVariables(std::move(variables));
}

void Stage::setStartupVariables(std::map<Text, SharedText> variables)
{
    for (auto& variable : variables)
        m_root->setVariable(variable.first, std::move(variable.second));
}

void Stage::start(SymbolRef mainTimeline)
{
    m_root->setSymbol(std::move(mainTimeline));
    bringToLife(*m_root);
    m_root->finishLoad();
}

void Stage::runFirstEachTick(const Clip& clip)
{
    m_enterFrame.moveToFront(clip);
}

// --- making instances -----------------------------------------------------------------

void Stage::bringToLife(Clip& clip)
{
    // Its joining the display list damaged where it lies: that is the tick's change.
    // Listed before its children are placed: timelines advance parents first.
    if (clip.symbol() && clip.symbol()->frameCount() > 1)
        m_timelines.add(clip);
    clip.comeToLife();
}

std::shared_ptr<DisplayObject> Stage::instantiate(Clip& parent, const Placement& placement)
{
    std::shared_ptr<DisplayObject> obj;
    SymbolRef symbol;
    std::shared_ptr<Clip> clip;
    std::visit(
        [&](const auto& content) {
            using T = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<T, std::string>) {
                const auto factory = m_library->classOf(content);
                clip = factory ? factory() : std::make_shared<Clip>();
                symbol = m_library->symbol(content);
            } else if constexpr (std::is_same_v<T, SymbolRef>) {
                clip = std::make_shared<Clip>();
                symbol = content;
            } else if constexpr (std::is_same_v<T, PictureRef>) {
                obj = std::make_shared<Bitmap>(content);
            } else if constexpr (std::is_same_v<T, TextFieldDef>) {
                auto field = std::make_shared<TextField>();
                field->setSize(content.width, content.height);
                field->setTextFormat(content.format);
                field->setText(content.text);
                field->multiline = content.multiline;
                field->setSelectable(content.selectable);
                field->setEditable(content.editable);
                field->setAutoSizeLeft(content.autosizeLeft);
                obj = field;
            } else if constexpr (std::is_same_v<T, SimpleButtonDef>) {
                obj = std::make_shared<SimpleButton>(content.hitArea, content.picture, content.rollOverSound,
                                                     content.pressSound);
            } else if constexpr (std::is_same_v<T, ShapeDef>) {
                obj = std::make_shared<ShapeRect>(content.rect, content.color);
            }
        },
        placement.content);
    if (clip) {
        clip->setSymbol(symbol);
        obj = clip;
    }
    if (!obj)
        return nullptr;
    obj->takePlacement(placement, kTimelineDepthBase);
    parent.addChildAt(obj, placement.depth - kTimelineDepthBase);
    if (auto* field = dynamic_cast<TextField*>(obj.get())) {
        const auto& def = std::get<TextFieldDef>(placement.content);
        if (!def.variable.empty())
            field->setVariable(def.variable);
    }
    if (clip)
        bringToLife(*clip);
    return obj;
}

std::shared_ptr<Clip> Stage::createClip(Clip& parent, SymbolRef symbol, Text name, int depth,
                                        std::shared_ptr<Clip> object)
{
    auto clip = object ? std::move(object) : std::make_shared<Clip>();
    clip->setSymbol(std::move(symbol));
    clip->set_name(std::move(name));
    parent.addChildAt(clip, depth);
    bringToLife(*clip);
    clip->finishLoad();
    return clip;
}

std::shared_ptr<Clip> Stage::attachSymbol(Clip& parent, std::string_view linkageName, Text name, int depth)
{
    SymbolRef symbol = m_library->symbol(linkageName);
    if (!symbol)
        return nullptr;
    const auto factory = m_library->classOf(linkageName);
    return createClip(parent, symbol, std::move(name), depth, factory ? factory() : nullptr);
}

// --- ticks ----------------------------------------------------------------------------

void Stage::tick(std::optional<std::int64_t> dueMs)
{
    m_tickDueMs = dueMs;
    const long changesBefore = m_changes.tickStarts();
    ++m_ticks;
    // 1. The main timeline advances a frame (after its last, frame 1). It goes first, so
    // that what its frame starts (a screen's list, the stopped indicator's entry) takes
    // its first step in the pass of the same tick.
    m_root->advanceOnTick(m_ticks);
    // 2. Every live clip's per-tick handler, once; the easing controller's pass is one
    // of them. A frame script run from here (a tween's callback sending a timeline to a
    // label) would start its tweens inside the pass, which engages them at once: a
    // screen entered that way would fade in a tick ahead of one entered by a press.
    // Such scripts wait until the handlers are done, still in this tick.
    m_inEnterFrame = true;
    m_enterFrame.forEachLive([](Clip& c) {
        if (c.listensEnterFrame())
            c.onEnterFrame();
    });
    m_inEnterFrame = false;
    m_heldFrames.runAll();
    // 3. The timelines of the other clips advance a frame, after the pass: a fade that
    // one of their frames started ends before the frame of theirs that relies on it,
    // whether the script that started it ran before the pass or was held until after.
    m_timelines.forEachLive([this](Clip& c) {
        if (&c != m_root.get() && c.isPlaying())
            c.advanceOnTick(m_ticks);
    });
    // The caret blinks twice a second.
    if (TextField* f = focusedField(); f && f->editable() && m_ticks % (kTicksPerSecond / 2) == 0)
        damage(*f);
    m_changes.tickEnds(changesBefore);
    m_tickDueMs.reset();
}

long Stage::restsUntil() const
{
    const long next = m_ticks + 1;
    if (!m_changes.quiet() || !m_heldFrames.empty() || m_input.dragging())
        return next;
    // A playing timeline changes frame every tick.
    for (const auto& weak : m_timelines.clips())
        if (const auto clip = weak.lock(); clip && !clip->isRemoved() && clip->isPlaying())
            return next;
    long until = kUntilEvent;
    for (const auto& weak : m_enterFrame.clips())
        if (const auto clip = weak.lock(); clip && !clip->isRemoved() && clip->listensEnterFrame()) {
            until = std::min(until, std::max(next, clip->restsUntilTick(m_ticks)));
            if (until == next)
                return next;
        }
    // The caret shows or hides every half second.
    if (const TextField* f = focusedField(); f && f->editable()) {
        constexpr long kBlink = kTicksPerSecond / 2;
        until = std::min(until, (m_ticks / kBlink + 1) * kBlink);
    }
    return until;
}

bool Stage::holdFrameScript(Clip& clip, int frame)
{
    if (!m_inEnterFrame)
        return false;
    m_heldFrames.hold(clip, frame);
    return true;
}

// --- drawing --------------------------------------------------------------------------

namespace {

// Device pixels covering the whole stage at a ratio; a fractional ratio rounds the edge
// pixel up.
QSize deviceSize(double ratio)
{
    return QSize(static_cast<int>(std::ceil(Stage::kWidth * ratio - 1e-6)),
                 static_cast<int>(std::ceil(Stage::kHeight * ratio - 1e-6)));
}

// The device pixels to redraw for stage areas: whole rows. A picture drawn scaled is
// sampled at steps that add up along each row from where its drawing starts, so a
// pixel's shade depends on where on its row the drawing began; only rows drawn from the
// same left edge as a whole frame come out the same to the last bit. Pictures placed
// between pixels are smoothed, and antialiased edges shade the pixel they cross, so each
// area grows by a stage pixel first.
QRegion onDevice(const std::vector<QRectF>& areas, double ratio)
{
    constexpr double kReach = 1.0;
    const QSize device = deviceSize(ratio);
    QRegion region;
    for (const QRectF& area : areas) {
        if (area.isEmpty() || area.right() < -kReach || area.left() > Stage::kWidth + kReach)
            continue;
        const int top = std::max(0, static_cast<int>(std::floor((area.top() - kReach) * ratio)));
        const int bottom =
            std::min(device.height(), static_cast<int>(std::ceil((area.bottom() + kReach) * ratio)));
        if (bottom > top)
            region += QRect(0, top, device.width(), bottom - top);
    }
    return region;
}

std::int64_t pixelCount(const QRegion& region)
{
    std::int64_t n = 0;
    for (const QRect& r : region)
        n += static_cast<std::int64_t>(r.width()) * r.height();
    return n;
}

} // namespace

void Stage::renderArea(Renderer& renderer, const QRectF& area)
{
    RenderState state;
    state.clip = area;
    state.transform = m_root->localTransform();
    state.opacity = drawOpacity(m_root->_alpha());
    m_root->setLastDrawn(state.transform.mapRect(m_root->cachedBounds()));
    if (m_root->_visible() && state.opacity > 0)
        m_root->render(renderer, state);
    // The focus ring, over everything: two pixels of the selection's blue, a pixel
    // clear of what it surrounds.
    if (const QRectF ring = m_input.focusRing(); !ring.isEmpty() && ring.intersects(area)) {
        RenderState flat;
        flat.clip = area;
        constexpr QRgb kRingColour = TextField::kSelectionColour;
        constexpr double kLine = 2;
        renderer.fillRect(flat, QRectF(ring.left(), ring.top(), ring.width(), kLine), kRingColour);
        renderer.fillRect(flat, QRectF(ring.left(), ring.bottom() - kLine, ring.width(), kLine), kRingColour);
        renderer.fillRect(flat, QRectF(ring.left(), ring.top(), kLine, ring.height()), kRingColour);
        renderer.fillRect(flat, QRectF(ring.right() - kLine, ring.top(), kLine, ring.height()), kRingColour);
    }
}

void Stage::render(Renderer& renderer)
{
    m_damage.takeDamage(m_input.focusRing()); // all of it is in this frame
    renderArea(renderer, QRectF(0, 0, kWidth, kHeight));
    m_damage.frameDrawn();
}

QImage Stage::renderImage(double ratio)
{
    QImage image;
    renderInto(image, ratio);
    return image;
}

void Stage::renderInto(QImage& image, double ratio)
{
    const QSize size = deviceSize(ratio);
    if (image.size() != size || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterRenderer renderer(painter);
    render(renderer);
}

QRegion Stage::renderChangesInto(QImage& image, double ratio)
{
    const QSize size = deviceSize(ratio);
    const bool holdsAFrame = image.size() == size && image.format() == QImage::Format_ARGB32_Premultiplied &&
                             image.devicePixelRatio() == ratio;
    const std::optional<std::vector<QRectF>> areas = m_damage.takeDamage(m_input.focusRing());
    QRegion changed = areas ? onDevice(*areas, ratio) : QRegion();
    // When most of it changed, one pass over the whole frame costs less than several.
    if (!holdsAFrame || !areas ||
        pixelCount(changed) * 2 > static_cast<std::int64_t>(size.width()) * size.height()) {
        renderInto(image, ratio);
        return QRegion(image.rect());
    }
    m_damage.frameDrawn();
    if (changed.isEmpty())
        return changed;
    // Each rectangle is cleared to the stage's white and drawn again on its own, with
    // everything that lies outside it skipped.
    for (const QRect& r : changed)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + r.left(), r.width(), 0xFFFFFFFFu);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterRenderer renderer(painter);
    const QRectF stage(0, 0, kWidth, kHeight);
    for (const QRect& r : changed)
        renderArea(
            renderer,
            QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).intersected(stage));
    return changed;
}

// --- sound, caret ----------------------------------------------------------------------

void Stage::startSound(const std::string& linkageName)
{
    if (m_library && m_library->sound(linkageName)) {
        m_outlets.play(linkageName);
    }
}

bool Stage::caretVisible() const
{
    return (m_ticks / (kTicksPerSecond / 2)) % 2 == 0;
}

} // namespace horavel
