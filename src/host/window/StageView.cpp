#include "StageView.h"

#include "InterfaceAccess.h"
#include "Stage.h"
#include "StageAccessTree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

namespace horavel::host {

namespace {

// A wheel's notch, in the eighths of a degree that angleDelta() counts.
constexpr double kAngleDeltaPerNotch = 120.0;
// Widget pixels added on each side of a changed area: how the window system rounds a
// fractional device pixel ratio is its own affair.
constexpr int kRoundingMargin = 1;

} // namespace

QEvent::Type StageView::firstFramePaintedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

StageView::StageView(horavel::Stage& stage, horavel::StageDriver& driver, QWidget* parent)
    : QWidget(parent), m_stage(stage), m_driver(driver)
{
    setFixedSize(horavel::Stage::kWidth, horavel::Stage::kHeight);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu); // no playback menu on the stage
    setAttribute(Qt::WA_OpaquePaintEvent);
}

StageView::~StageView()
{
    // The tree and its interfaces go before QWidget's destructor tells Qt the view goes.
    m_accessTree.reset();
}

StageAccessTree& StageView::accessTree()
{
    if (!m_accessTree)
        m_accessTree = std::make_unique<StageAccessTree>(*this, m_stage);
    return *m_accessTree;
}

void StageView::deliverFromAccess(const std::function<void(horavel::Stage&)>& event)
{
    if (isEnabled())
        deliver(event);
}

void StageView::present()
{
    if (m_accessTree)
        m_accessTree->update();
    if (!m_stage.needsRender() && !frameOutdated())
        return;
    // Only what changed is drawn into the kept frame, and only that is painted and sent
    // to the display. A frame drawn afresh (the first, one at a new ratio) is sent whole.
    const double ratio = devicePixelRatioF();
    const QRegion changed = m_stage.renderChangesInto(m_frame, ratio);
    if (changed.isEmpty())
        return;
    if (changed.rectCount() == 1 && changed.boundingRect() == m_frame.rect()) {
        update();
        return;
    }
    // Device pixels to the widget's: a device pixel that straddles two widget pixels
    // needs both, and a margin on each side keeps clear of how the window system rounds.
    QRegion widgetArea;
    for (const QRect& r : changed) {
        // QRect's right and bottom are inclusive: the area ends a pixel before the
        // rounded-up end of the last device pixel.
        const int left = static_cast<int>(std::floor(r.left() / ratio)) - kRoundingMargin;
        const int top = static_cast<int>(std::floor(r.top() / ratio)) - kRoundingMargin;
        const int right = static_cast<int>(std::ceil((r.right() + 1) / ratio)) - 1 + kRoundingMargin;
        const int bottom = static_cast<int>(std::ceil((r.bottom() + 1) / ratio)) - 1 + kRoundingMargin;
        widgetArea += QRect(QPoint(left, top), QPoint(right, bottom));
    }
    update(widgetArea.intersected(rect()));
}

bool StageView::frameOutdated() const
{
    // A window moved to a screen with another ratio needs a frame drawn for it.
    return m_frame.isNull() || m_frame.devicePixelRatio() != devicePixelRatioF();
}

bool StageView::event(QEvent* e)
{
    bool ratioMayChange = e->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    ratioMayChange = ratioMayChange || e->type() == QEvent::DevicePixelRatioChange;
#endif
    if (ratioMayChange)
        update(); // the next paint notices the new ratio
    return QWidget::event(e);
}

void StageView::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange && m_accessTree)
        m_accessTree->update();
    QWidget::changeEvent(e);
}

void StageView::paintEvent(QPaintEvent*)
{
    if (frameOutdated())
        m_stage.renderInto(m_frame, devicePixelRatioF());
    // The frame has the window's device pixels, so it is shown one to one; Qt limits the
    // painting to the area that needs it. The frame is opaque: copied, not blended.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_frame);
    notePainted();
}

void StageView::notePainted()
{
    // For start-up measurements, on the monotonic clock: the moment the first frame (the
    // start-up picture, shown until the second tick) and the first frame of the projects screen
    // (the store exists from then on) were painted.
    auto report = [](const char* what) {
        if (!qEnvironmentVariableIsSet("HORAVEL_REPORT_FIRST_FRAME"))
            return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%s %lld.%09ld\n", what, static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fflush(stdout);
    };
    if (!m_painted) {
        m_painted = true;
        report("first-paint");
        if (parentWidget())
            QCoreApplication::postEvent(parentWidget(), new QEvent(firstFramePaintedEvent()));
    }
    if (!m_projectsReported && horavel::app::storeOf(m_stage)) {
        m_projectsReported = true;
        report("first-frame");
    }
}

template <typename Event> void StageView::deliver(Event&& event)
{
    m_driver.deliver(std::forward<Event>(event));
    setCursor(m_stage.wantsHandCursor() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void StageView::mouseMoveEvent(QMouseEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    deliver([&](horavel::Stage& stage) {
        stage.syncCtrl(ctrl);
        stage.mouseMove(e->position());
    });
}

void StageView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    deliver([&](horavel::Stage& stage) {
        stage.syncCtrl(ctrl);
        stage.mouseDown(e->position());
    });
}

void StageView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    deliver([&](horavel::Stage& stage) { stage.mouseUp(e->position()); });
}

void StageView::wheelEvent(QWheelEvent* e)
{
    // A device that reports pixels is followed by the pixel; a wheel by its notches of
    // 120, times the desktop's lines per notch.
    horavel::WheelDelta delta;
    if (!e->pixelDelta().isNull())
        delta.pixels = e->pixelDelta().y();
    else
        delta.lines = e->angleDelta().y() / kAngleDeltaPerNotch * QApplication::wheelScrollLines();
    e->accept();
    if (delta.lines == 0 && delta.pixels == 0)
        return;
    deliver([&](horavel::Stage& stage) { stage.mouseWheel(e->position(), delta); });
}

void StageView::keyPressEvent(QKeyEvent* e)
{
    const horavel::KeyEvent key{e->key(),
                                e->text().toStdU16String(),
                                bool(e->modifiers() & Qt::ControlModifier),
                                bool(e->modifiers() & Qt::ShiftModifier),
                                e->isAutoRepeat(),
                                bool(e->modifiers() & Qt::AltModifier)};
    // A key may change what lies under the pointer, and with it the pointer's shape.
    deliver([&](horavel::Stage& stage) { stage.keyDown(key); });
}

void StageView::keyReleaseEvent(QKeyEvent* e)
{
    const horavel::KeyEvent key{
        e->key(), {}, bool(e->modifiers() & Qt::ControlModifier), bool(e->modifiers() & Qt::ShiftModifier)};
    m_driver.deliver([&](horavel::Stage& stage) { stage.keyUp(key); });
}

} // namespace horavel::host
