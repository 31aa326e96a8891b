#pragma once
// The widget that shows the stage at 1:1 in stage pixels, drawn at the window's device
// pixel ratio, and hands it pointer and key events.
#include <QImage>
#include <QWidget>

namespace horavel {
class Stage;
}

class StageView final : public QWidget {
  public:
    StageView(horavel::Stage& stage, QWidget* parent);
    // Draws a new frame when something visible changed; an unchanged tick paints nothing.
    void refresh();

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
    horavel::Stage& m_stage;
    QImage m_frame;
};
