#pragma once
// The main window: a fixed 519 x 263 client area that is exactly the stage, the
// wristwatch icon, the timer the stage's driver ticks by, and the saves of data.tlg
// through the command bridge; the tray icon and the notices, and the export's Save As,
// are parts of their own.
#include "CommandBridge.h"
#include "ExitSave.h"
#include "ExportDialog.h"
#include "InstanceLock.h"
#include "SaveWatch.h"
#include "Stage.h"
#include "StageDriver.h"
#include "StagePorts.h"
#include "TrayNotices.h"

#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace horavel {
class AudioOutput;
namespace app {
class AssetLibrary;
}
} // namespace horavel

namespace horavel::host {

class AwayControl;
class RemoteControl;
class StageView;
class StartupPrefetch;

class MainWindow final : public QWidget,
                         private horavel::Clock,
                         private horavel::HostChannel,
                         private horavel::Clipboard,
                         private horavel::TickTimer {
  public:
    // The interface's clock counts from `started`; the start-up data is taken from
    // `prefetch`.
    MainWindow(StartupPrefetch& prefetch, std::chrono::steady_clock::time_point started);
    ~MainWindow() override;

    // A command of the interface, already in 8-bit text.
    void onCommand(const std::string& command, const std::string& argument);

    // Shows the window, from the tray or the task bar if need be, raised and active.
    void bringBack();
    // A later start's request (the window, a button pressed, a total corrected),
    // answered once done.
    void answer(std::unique_ptr<InstanceLock::Request> request);
    // While a project is running or paused: one accounting step and a save, so the
    // time up to now is kept; and a change whose save failed is tried again.
    // saveForExit() does it once per run of the process (an exit() that skips the event
    // loop's end does it from a process-exit hook), and keeps what still cannot be
    // written in a file elsewhere; saveNow() whenever asked. An export whose Save As
    // dialog is still open when the process ends is not written.
    void saveForExit()
    {
        if (m_exitSave)
            m_exitSave->run();
    }
    void saveNow();
    // Whether the way out found a change that data.tlg could not take (it was kept
    // elsewhere, if anywhere could take it, and the user told where).
    bool leftUnsaved() const { return m_leftUnsaved; }

  protected:
    // Minimising hides the window into the tray (when there is a tray to come back from).
    void changeEvent(QEvent* event) override;
    // Centres the window again, frame included, once the window manager has framed it;
    // sets up what waits for the first frame.
    bool event(QEvent* event) override;

  private:
    // horavel::Clock: milliseconds since the process started.
    std::int64_t getTimer() override;
    horavel::LocalDateTime localDateTime() override;
    // horavel::HostChannel: UTF-16 from the interface, converted at the boundary.
    void sendCommand(const horavel::Text& command, const horavel::Text& argument) override;
    void sendPayload(std::string_view bytes) override;
    // horavel::Clipboard
    horavel::Text text() override;
    void setText(const horavel::Text& text) override;
    // horavel::TickTimer
    void start(int delayMs) override { m_tickTimer.start(delayMs); }

    // Tells the user, through the notices, that saves keep failing or work again.
    void tellAboutSaves(SaveWatch::Notice notice, const FileResult& failure);
    // After a data-file write: the notices, and the timer that tries again.
    void afterSave(FileResult result);
    void retryUnsaved();
    void saveBeforeExit();
    // A save of the store's payload; another version found in data.tlg is joined with
    // the store first (takeOtherVersion: the payload to save then), or kept aside.
    void saveData(std::string_view payload);
    std::string takeOtherVersion(std::string ours);
    // When the folder has changed: another version of data.tlg is joined with changes
    // of this Horavel's own still waiting, or else taken.
    void checkDisk();
    // What presses the tracking screen's buttons for others (a later start, the watch of
    // time away), made when first needed.
    RemoteControl& remote();
    // Once the first frame is on screen the ticks may go on from it, and the tray icon
    // and the audio device are set up.
    void afterFirstFrame();
    // Places the frame (the whole window as the desktop shows it) at the centre of the
    // work area of the window's screen; does nothing under Wayland, where the
    // compositor places windows.
    void centreOnWorkArea();

    std::shared_ptr<horavel::app::AssetLibrary> m_assets;
    std::unique_ptr<horavel::AudioOutput> m_audio;
    CommandBridge m_bridge;
    std::chrono::steady_clock::time_point m_started;
    QTimer m_tickTimer;
    QTimer m_retryTimer; // runs while data.tlg lacks a change whose save failed
    QTimer m_diskCheck;  // data.tlg is to be looked at
    QFileSystemWatcher m_folderWatch;
    std::unique_ptr<horavel::Stage> m_stage;
    std::unique_ptr<horavel::StageDriver> m_driver;
    // Declared after what it shows and drives, so it goes first.
    std::unique_ptr<StageView> m_view;
    // The export's Save As, which needs the view; goes before it.
    std::optional<ExportDialog> m_export;
    TrayNotices* m_notices = nullptr;  // owned as a child
    RemoteControl* m_remote = nullptr; // owned as a child, made when first needed
    AwayControl* m_away = nullptr;     // owned as a child, made after the first frame
    SaveWatch m_saveWatch;
    QString m_dataFilePath; // data.tlg of the start-up folder, as the user is told of it
    // The frame's size is known only once the window manager has decorated the window:
    // until then the window was centred as if it had no frame.
    bool m_centredWithFrame = false;
    bool m_leftUnsaved = false;
    // Armed at the end of the constructor, once everything the save uses exists; last,
    // so it is disarmed before anything the save reads goes away.
    std::optional<ExitSave> m_exitSave;
};

} // namespace horavel::host
