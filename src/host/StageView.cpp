#include "StageView.h"

#include "Stage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <ctime>

StageView::StageView(horavel::Stage& stage, QWidget* parent) : QWidget(parent), m_stage(stage)
{
    setFixedSize(horavel::Stage::kWidth, horavel::Stage::kHeight);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu); // no playback menu on the stage
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StageView::refresh()
{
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
    // needs both, and one more on each side keeps clear of how the window system rounds.
    QRegion widgetArea;
    for (const QRect& r : changed)
        widgetArea += QRect(QPoint(static_cast<int>(std::floor(r.left() / ratio)) - 1,
                                   static_cast<int>(std::floor(r.top() / ratio)) - 1),
                            QPoint(static_cast<int>(std::ceil((r.right() + 1) / ratio)),
                                   static_cast<int>(std::ceil((r.bottom() + 1) / ratio))));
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
        if (afterFirstFrame)
            QTimer::singleShot(0, this, [this] { afterFirstFrame(); });
    }
    if (!m_projectsReported && m_stage.store()) {
        m_projectsReported = true;
        report("first-frame");
    }
}

void StageView::eventArrives()
{
    if (beforeEvent)
        beforeEvent();
}

void StageView::afterInput()
{
    setCursor(m_stage.wantsHandCursor() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    refresh();
}

void StageView::mouseMoveEvent(QMouseEvent* e)
{
    eventArrives();
    m_stage.syncCtrl(e->modifiers() & Qt::ControlModifier);
    m_stage.mouseMove(e->position());
    afterInput();
}

void StageView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    eventArrives();
    m_stage.syncCtrl(e->modifiers() & Qt::ControlModifier);
    m_stage.mouseDown(e->position());
    afterInput();
}

void StageView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    eventArrives();
    m_stage.mouseUp(e->position());
    afterInput();
}

void StageView::wheelEvent(QWheelEvent* e)
{
    // A device that reports pixels is followed by the pixel; a wheel by its notches of
    // 120, times the desktop's lines per notch.
    horavel::WheelDelta delta;
    if (!e->pixelDelta().isNull())
        delta.pixels = e->pixelDelta().y();
    else
        delta.lines = e->angleDelta().y() / 120.0 * QApplication::wheelScrollLines();
    e->accept();
    if (delta.lines == 0 && delta.pixels == 0)
        return;
    eventArrives();
    m_stage.mouseWheel(e->position(), delta);
    afterInput();
}

void StageView::keyPressEvent(QKeyEvent* e)
{
    eventArrives();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    m_stage.keyDown({e->key(), e->text().toStdU16String(), ctrl, bool(e->modifiers() & Qt::ShiftModifier)});
    refresh();
}

void StageView::keyReleaseEvent(QKeyEvent* e)
{
    eventArrives();
    m_stage.keyUp(
        {e->key(), {}, bool(e->modifiers() & Qt::ControlModifier), bool(e->modifiers() & Qt::ShiftModifier)});
}
