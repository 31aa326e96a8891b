#pragma once
// The main window: a fixed 519 x 263 client area that is exactly the stage, the
// wristwatch icon, the 24-tick clock, and the command bridge to data.tlg and exports.
#include "CCommandBridge.h"
#include "ExitSave.h"
#include "Stage.h"
#include "StagePorts.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace horavel {
class AudioOutput;
namespace app {
class AssetLibrary;
}
} // namespace horavel
class StageView;
class EarlyStart;

class CHostDlg final : public QWidget,
                       private horavel::Clock,
                       private horavel::HostChannel,
                       private horavel::Clipboard {
  public:
    // The interface's clock counts from `early.started()`; the start-up text is taken
    // from `early`.
    explicit CHostDlg(EarlyStart& early);
    ~CHostDlg() override;

    // A command of the interface, already in 8-bit text.
    void OnFSCommand(const std::string& command, const std::string& argument);

    // Shows the window, from the tray or the task bar if need be, raised and active.
    void bringBack();
    // While a project is running or paused: one accounting step and a save, so the
    // time up to now is kept. saveForExit() does it once per run of the process (an
    // exit() that skips the event loop's end does it from a process-exit hook);
    // saveNow() whenever asked.
    void saveForExit() { m_exitSave.run(); }
    void saveNow();

  protected:
    // Minimising hides the window into the tray (when there is a tray to come back from).
    void changeEvent(QEvent* event) override;
    // Centres the window again, frame included, once the window manager has framed it.
    bool event(QEvent* event) override;

  private:
    // horavel::Clock
    // Ticks run late after a rest read the time they were due at.
    std::int64_t getTimer() override
    {
        return m_lateTickMs >= 0 ? m_lateTickMs : static_cast<std::int64_t>(elapsedMs());
    }
    double elapsedMs() const;
    horavel::LocalDateTime localDateTime() override;
    // horavel::HostChannel: UTF-16 from the interface, converted at the boundary.
    void sendCommand(const horavel::Text& command, const horavel::Text& argument) override;
    // horavel::Clipboard
    horavel::Text text() override;
    void setText(const horavel::Text& text) override;

    std::optional<std::string> askExportPath();
    void OnTrayNotify(QSystemTrayIcon::ActivationReason reason);
    void scheduleTick();
    void onTick();
    // Runs the ticks a rest waited out that are due by now, each at the time it was due.
    void runWaitedTicks();
    // Something is about to reach the stage: the waited ticks run first, and ticking
    // resumes, since whatever the event starts is acted on by the next tick.
    void wake();
    // Once the first frame is on screen the ticks may go on from it, and the tray icon
    // and the audio device are set up.
    void afterFirstFrame();
    void showTrayIcon();
    // Places the frame (the whole window as the desktop shows it) at the centre of the
    // work area of the window's screen.
    void centreOnWorkArea();

    std::shared_ptr<horavel::app::AssetLibrary> m_assets;
    std::unique_ptr<horavel::AudioOutput> m_audio;
    std::unique_ptr<horavel::Stage> m_stage;
    StageView* m_view = nullptr;
    CCommandBridge m_bridge;
    std::chrono::steady_clock::time_point m_started;
    QTimer m_tickTimer;
    QSystemTrayIcon* m_tray = nullptr; // owned as a child; removed with the window
    double m_nextTickMs = 0;
    // The second tick waits until the first frame has been painted, or a second at most
    // for a window that is kept from showing.
    bool m_firstFrameShown = false;
    // While the stage rests the timer only wakes the process when the rest ends, or once
    // a second; the ticks in between run when it wakes.
    bool m_resting = false;
    std::int64_t m_lateTickMs = -1;
    // The frame's size is known only once the window manager has decorated the window:
    // until then the window was centred as if it had no frame.
    bool m_centredWithFrame = false;
    // Last, so it is disarmed before anything the save reads goes away.
    ExitSave m_exitSave{[this] { saveNow(); }};
};
