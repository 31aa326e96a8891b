#pragma once
// The widget that shows the stage at 1:1 in stage pixels, drawn at the window's device
// pixel ratio, and hands pointer and key events to the stage's driver.
#include "StageDriver.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace horavel::host {

class StageAccessTree;

class StageView final : public QWidget, public horavel::FrameSink {
  public:
    // Posted to the parent widget once, from the event loop, after the first frame has
    // been painted.
    static QEvent::Type firstFramePaintedEvent();

    StageView(horavel::Stage& stage, horavel::StageDriver& driver, QWidget* parent);
    ~StageView() override;
    // horavel::FrameSink: draws a new frame when something visible changed; an unchanged
    // tick paints nothing.
    void present() override;

    // What a screen reader finds on the stage; made when a client first asks.
    StageAccessTree& accessTree();
    StageAccessTree* existingAccessTree() const { return m_accessTree.get(); }
    // What a screen reader does reaches the stage as input does, and not while the view
    // is disabled (a modal dialog is open).
    void deliverFromAccess(const std::function<void(horavel::Stage&)>& event);

  protected:
    bool event(QEvent* e) override;
    // The export's dialog disables the view, and its answer enables it again, often while
    // the stage rests: a screen reader is told at once, not at the next frame.
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab belongs to the interface

  private:
    template <typename Event> void deliver(Event&& event);
    bool frameOutdated() const;
    void notePainted();
    horavel::Stage& m_stage;
    horavel::StageDriver& m_driver;
    QImage m_frame;
    bool m_painted = false;
    bool m_projectsReported = false;
    std::unique_ptr<StageAccessTree> m_accessTree;
};

} // namespace horavel::host
