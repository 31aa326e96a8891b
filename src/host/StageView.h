#pragma once
// The widget that shows the stage at 1:1 in stage pixels, drawn at the window's device
// pixel ratio, and hands it pointer and key events.
#include <QImage>
#include <QWidget>

#include <functional>

namespace horavel {
class Stage;
}

class StageView final : public QWidget {
  public:
    StageView(horavel::Stage& stage, QWidget* parent);
    // Draws a new frame when something visible changed; an unchanged tick paints nothing.
    void refresh();
    // Called before any pointer or key event reaches the stage.
    std::function<void()> beforeEvent;
    // Called once, from the event loop, after the first frame has been painted.
    std::function<void()> afterFirstFrame;

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab belongs to the interface

  private:
    void afterInput();
    bool frameOutdated() const;
    void eventArrives();
    void notePainted();
    horavel::Stage& m_stage;
    QImage m_frame;
    bool m_painted = false;
    bool m_projectsReported = false;
};
