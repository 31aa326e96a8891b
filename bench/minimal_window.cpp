// The yardstick for the whole-process benchmark: a Qt Widgets window of the stage's size
// that paints itself white and does nothing else. With HORAVEL_REPORT_FIRST_FRAME set it
// prints when its first frame was painted, on the monotonic clock, as Horavel does.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

class StaticWindow final : public QWidget {
  public:
    StaticWindow()
    {
        setWindowTitle("Minimal");
        setFixedSize(519, 263);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (m_reported || !qEnvironmentVariableIsSet("HORAVEL_REPORT_FIRST_FRAME"))
            return;
        m_reported = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fflush(stdout);
    }

  private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StaticWindow window;
    window.show();
    return app.exec();
}
