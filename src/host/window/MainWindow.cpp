#include "MainWindow.h"

#include "AwayControl.h"
#include "RemoteControl.h"

#include "AssetLibrary.h"
#include "Data.h"
#include "DataFile.h"
#include "DataFileMerge.h"
#include "InterfaceAccess.h"
#include "MainTimeline.h"
#include "StageView.h"
#include "StartupPrefetch.h"
#include "Windows1252.h"
#include "audio/AudioOutput.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

namespace horavel::host {

namespace {

// How often a save meets yet another version of data.tlg before it gives up for now.
constexpr int kOtherVersionRounds = 3;
// How long the folder is to be quiet before data.tlg is looked at, and how soon it is
// looked at again while the projects screen is busy.
constexpr std::chrono::milliseconds kDiskSettle{300};
constexpr std::chrono::milliseconds kDiskRecheck{1000};

// A Wayland client cannot place its top-level windows: the compositor does, and a
// move() only changes what Qt believes the position to be.
bool compositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith("wayland");
}

} // namespace

MainWindow::MainWindow(StartupPrefetch& prefetch, std::chrono::steady_clock::time_point started)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_bridge([this](std::string csv) { m_export->ask(std::move(csv)); }), m_started(started)
{
    setObjectName("horavel");
    setWindowTitle("Horavel");
    m_assets = horavel::app::AssetLibrary::load();
    setWindowIcon(m_assets->icon());
    m_notices = new TrayNotices(
        m_assets->icon(), [this] { bringBack(); }, this);
    // The audio device opens once the first frames are on screen; sounds played before wait.
    m_audio = std::make_unique<horavel::AudioOutput>(*m_assets->library(),
                                                     horavel::AudioOutput::Opening::WhenAsked);
    m_stage = std::make_unique<horavel::Stage>(m_assets->library(), static_cast<horavel::Clock&>(*this),
                                               static_cast<horavel::HostChannel&>(*this), *m_audio,
                                               static_cast<horavel::Clipboard*>(this));

    m_driver = std::make_unique<horavel::StageDriver>(*m_stage, static_cast<horavel::TickTimer&>(*this));
    m_view = std::make_unique<StageView>(*m_stage, *m_driver, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view.get());
    m_export.emplace(*this, *m_view, [this](const std::string& path, const std::string& csv) {
        // A failed export is only logged, as every failure the user is not told of.
        if (const FileResult result = m_bridge.writeExport(path, csv); !result.ok())
            qWarning("Horavel: writing the export failed (code %d): %s", result.code(),
                     std::strerror(result.error));
    });
    setFixedSize(horavel::Stage::kWidth, horavel::Stage::kHeight);

    // The start-up variables, and the records read from `input` with them, go in when
    // the start-up script asks for them, at the second tick: the first frame is shown
    // while a large data file is still being read.
    m_dataFilePath = QDir::current().absoluteFilePath(CommandBridge::kDataFileName);
    m_bridge.setLog([](const std::string& line) { qWarning("Horavel: %s", line.c_str()); });
    m_stage->start(horavel::app::makeMainTimeline(*m_assets, [this, &prefetch](horavel::Stage& stage) {
        StartupPrefetch::StartupData dataFile = prefetch.takeDataFile();
        m_bridge.startupWas(dataFile.howFound, std::move(dataFile.onDisk));
        stage.setStartupVariables(std::move(dataFile.variables));
        std::shared_ptr<horavel::app::ReadAhead> readAhead;
        const horavel::SharedText* input = stage.root().findVariable(u"input");
        if (dataFile.records && input)
            readAhead = std::make_shared<horavel::app::ReadAhead>(
                horavel::app::ReadAhead{*input, std::move(*dataFile.records)});
        return readAhead;
    }));

    centreOnWorkArea();
    m_view->setFocus();

    m_tickTimer.setTimerType(Qt::PreciseTimer);
    m_tickTimer.setSingleShot(true);
    connect(&m_tickTimer, &QTimer::timeout, this, [this] {
        m_driver->onTimer();
        // What the ticks changed in the store's state, and a sleep the clock missed.
        if (m_away)
            m_away->afterTicks();
    });
    // The first frame was entered when the process started; the second is due a tick
    // after that, or as soon as the first has been painted if that takes longer.
    m_driver->start(*m_view);

    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { retryUnsaved(); });
    // Another program may put another version of data.tlg in place (a sync tool does it
    // by a rename in the folder): the folder tells, and a moment later, once such a
    // tool is done, data.tlg is looked at.
    m_diskCheck.setSingleShot(true);
    connect(&m_diskCheck, &QTimer::timeout, this, [this] { checkDisk(); });
    m_folderWatch.addPath(QFileInfo(m_dataFilePath).absolutePath());
    connect(&m_folderWatch, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_diskCheck.isActive() || m_diskCheck.remainingTime() > kDiskSettle.count())
            m_diskCheck.start(kDiskSettle);
    });

    // Armed last: the process-exit hook then runs before the destructors of the statics
    // built for all of the above (the assets, the stage, Qt's own).
    m_exitSave.emplace([this] { saveBeforeExit(); });
}

MainWindow::~MainWindow() = default;

std::int64_t MainWindow::getTimer()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_started)
        .count();
}

void MainWindow::afterFirstFrame()
{
    // An overdue second tick has run: its frame is painted at once, not when the event
    // loop next gets to it.
    if (m_driver->firstFramePainted())
        m_view->repaint();
    // Then the tray icon, which costs round trips to the tray host, and the audio
    // device, whose module loads on another thread. Sounds played before then wait.
    m_notices->showIcon();
    m_audio->openSoon();
    // Time away: asks nothing of the session until a project is timed.
    AwayControl::Ways ways;
    ways.clock = [this] { return getTimer(); };
    ways.saveNow = [this] { saveNow(); };
    ways.fallbackNotice = [this](const QString& title, const QString& body) {
        m_notices->notify(title, body, QSystemTrayIcon::Information, TrayNotices::Delivery::Queued);
    };
    m_away = new AwayControl(*m_stage, remote(), std::move(ways), this);
    remote().setCountAway([this] { return m_away->countAway(); });
}

void MainWindow::centreOnWorkArea()
{
    if (compositorPlacesWindows())
        return;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the frame's top-left corner; before the window is framed the frame
    // is just the client area.
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(),
                             screen->availableGeometry())
             .topLeft());
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == StageView::firstFramePaintedEvent()) {
        afterFirstFrame();
        return true;
    }
    const bool handled = QWidget::event(event);
    // Framing moves the client area by the frame's edges (the frame's corner stays where
    // it was asked to be), so the first move that shows a frame is the moment to centre
    // the whole window. Later moves are the user's. Where the compositor places windows
    // there is nothing to correct.
    if (event->type() == QEvent::Move && !m_centredWithFrame && !compositorPlacesWindows() &&
        frameGeometry().size() != size()) {
        m_centredWithFrame = true;
        centreOnWorkArea();
    }
    return handled;
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Without a tray the window would be lost once hidden: it stays minimised instead.
    if (!m_notices || !m_notices->canHideInto())
        return;
    // Hidden after the event, not inside it; keeping the minimised state avoids a flash.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized())
            hide();
    });
}

RemoteControl& MainWindow::remote()
{
    if (!m_remote) {
        m_remote = new RemoteControl(
            *m_stage,
            [this](const std::function<void(horavel::Stage&)>& event) {
                // Not behind the export's dialog, as no click could reach the stage then.
                if (!m_view || !m_view->isEnabled())
                    return false;
                m_driver->deliver(event);
                return true;
            },
            [this] { bringBack(); }, this);
        m_remote->setSaveFailure([this]() -> std::optional<std::string> {
            if (!m_bridge.hasUnsaved())
                return std::nullopt;
            return reasonOf(m_bridge.unsavedFailure());
        });
    }
    return *m_remote;
}

void MainWindow::answer(std::unique_ptr<InstanceLock::Request> request)
{
    remote().take(std::move(request));
}

void MainWindow::bringBack()
{
    if (isHidden() || isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::saveNow()
{
    // The store exists from the stage's second tick on.
    if (horavel::Data* store = horavel::app::storeOf(*m_stage))
        store->saveOnExit();
    // A change whose save failed is written now, if it can be, whatever the screen.
    if (m_bridge.hasUnsaved())
        retryUnsaved();
}

void MainWindow::saveBeforeExit()
{
    saveNow();
    if (!m_bridge.hasUnsaved())
        return;
    // The last chance to keep what data.tlg does not hold: a file elsewhere, which the
    // user can copy over data.tlg.
    m_leftUnsaved = true;
    const std::string error = reasonOf(m_bridge.unsavedFailure());
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    const CommandBridge::Kept aside = m_bridge.keepUnsavedAside(stateHome ? stateHome : "", home ? home : "");
    const QString body =
        aside.path.empty()
            ? QString("%1 could not be written: %2. The last changes could not be kept anywhere else either "
                      "(%3) and are lost.")
                  .arg(m_dataFilePath, QString::fromLocal8Bit(error.c_str()),
                       QString::fromLocal8Bit(std::strerror(aside.error)))
            : QString("%1 could not be written: %2. Its projects are kept in %3: to get them back, quit "
                      "Horavel and copy that file over %1.")
                  .arg(m_dataFilePath, QString::fromLocal8Bit(error.c_str()),
                       QFile::decodeName(aside.path.c_str()));
    m_notices->notify("Horavel cannot save", body, QSystemTrayIcon::Critical,
                      TrayNotices::Delivery::BeforeExit);
}

void MainWindow::retryUnsaved()
{
    // The store's state now, not the one that failed: it holds the time counted since,
    // and is what another version of the file is joined with.
    if (horavel::Data* store = horavel::app::storeOf(*m_stage)) {
        store->flush();
        return;
    }
    const FileResult result = m_bridge.saveUnsaved();
    if (!result.ok())
        qWarning("Horavel: writing data.tlg failed again (code %d): %s", result.code(),
                 reasonOf(result).c_str());
    afterSave(result);
}

void MainWindow::afterSave(FileResult result)
{
    tellAboutSaves(m_saveWatch.saved(result.ok(), SaveWatch::Clock::now()), result);
    // While data.tlg lacks a change, it is tried again on a timer of its own, in every
    // state of the interface, sooner after a first failure than after many.
    if (!m_bridge.hasUnsaved())
        m_retryTimer.stop();
    else if (!m_retryTimer.isActive())
        m_retryTimer.start(m_saveWatch.retryAfter());
}

horavel::LocalDateTime MainWindow::localDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()};
}

void MainWindow::sendCommand(const horavel::Text& command, const horavel::Text& argument)
{
    onCommand(horavel::toWindows1252(command), horavel::toWindows1252(argument));
}

void MainWindow::sendPayload(std::string_view bytes)
{
    saveData(bytes);
}

void MainWindow::onCommand(const std::string& command, const std::string& argument)
{
    if (command != "export") {
        saveData(argument);
        return;
    }
    // Only asks where it goes: the Save As dialog answers after this tick.
    m_bridge.onCommand(command, argument);
}

void MainWindow::saveData(std::string_view payload)
{
    // Another version found in data.tlg is joined with the store first (or kept aside),
    // and the result saved; should yet another arrive meanwhile, again. The store's own
    // bytes are written as they are, not copied.
    std::string joined;
    std::string_view toSave = payload;
    FileResult result{FileStatus::Changed, 0};
    for (int round = 0; round < kOtherVersionRounds && result.status == FileStatus::Changed; ++round) {
        result = m_bridge.onCommand("flush", toSave);
        if (result.status == FileStatus::Changed) {
            joined = takeOtherVersion(std::string(toSave));
            toSave = joined;
        }
    }
    // A failed write is logged and tried again; only saves that keep failing are worth
    // the user's attention.
    if (!result.ok())
        qWarning("Horavel: writing data.tlg failed (code %d): %s", result.code(),
                 result.status == FileStatus::Changed ? "another program keeps changing it"
                                                      : reasonOf(result).c_str());
    afterSave(result);
}

std::string MainWindow::takeOtherVersion(std::string ours)
{
    const CommandBridge::OnDisk* other = m_bridge.change();
    horavel::Data* store = horavel::app::storeOf(*m_stage);
    if (!other || !store)
        return ours;
    std::optional<std::string> merged;
    if (!other->refused)
        merged = host::mergeIntoStore(*store, m_bridge.known(), *other);
    if (merged) {
        m_bridge.acceptChange();
        // Where the projects screen waits for nothing, it shows them at once; a command
        // under way shows them itself when it is done.
        if (horavel::app::projectsAtRest(*m_stage))
            horavel::app::showProjectsAgain(*m_stage);
        return std::move(*merged);
    }
    // They cannot be joined: the other version stays beside data.tlg, and the store's
    // goes in. Where it cannot be kept, nothing replaces it.
    const CommandBridge::Kept copy = m_bridge.keepConflictCopy();
    if (copy.path.empty()) {
        qWarning("Horavel: data.tlg was changed elsewhere and cannot be kept aside: %s",
                 std::strerror(copy.error));
        return ours;
    }
    m_bridge.acceptChange();
    const QString copyPath = QDir::current().absoluteFilePath(QFile::decodeName(copy.path.c_str()));
    m_notices->notify(
        "Horavel kept another version",
        QString("%1 was changed elsewhere in a way that cannot be joined with the changes made here. "
                "That version is kept beside it as %2, and Horavel's own is saved.")
            .arg(m_dataFilePath, copyPath),
        QSystemTrayIcon::Warning, TrayNotices::Delivery::Queued);
    return ours;
}

void MainWindow::checkDisk()
{
    horavel::Data* store = horavel::app::storeOf(*m_stage);
    if (!store || !m_bridge.changeOnDisk()) {
        m_diskCheck.stop();
        return;
    }
    // Changes of this Horavel's own are waiting: they are saved now, joined with the
    // other version.
    if (store->isRunning()) {
        store->saveOnExit();
        return;
    }
    if (m_bridge.hasUnsaved()) {
        retryUnsaved();
        return;
    }
    // Nothing waits: the other version is taken as it is, once the projects screen can
    // show it. A damaged one is never taken, and stays until a save must replace it:
    // once found so, it is not looked into again.
    if (m_bridge.change() && m_bridge.change()->refused)
        return;
    if (!horavel::app::projectsAtRest(*m_stage)) {
        m_diskCheck.start(kDiskRecheck);
        return;
    }
    if (host::takeOtherVersionAtRest(*store, m_bridge))
        horavel::app::showProjectsAgain(*m_stage);
}

void MainWindow::tellAboutSaves(SaveWatch::Notice notice, const FileResult& failure)
{
    if (notice == SaveWatch::Notice::None)
        return;
    const bool failing = notice == SaveWatch::Notice::Failing;
    const QString title = failing ? "Horavel cannot save" : "Horavel saves again";
    const QString body =
        failing ? QString("%1 could not be written: %2. The time is still being counted and will be "
                          "written as soon as saving works again.")
                      .arg(m_dataFilePath, QString::fromLocal8Bit(reasonOf(failure).c_str()))
                : QString("%1 holds all the time counted again.").arg(m_dataFilePath);
    m_notices->notify(title, body, failing ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information,
                      TrayNotices::Delivery::Queued);
}

horavel::Text MainWindow::text()
{
    return QGuiApplication::clipboard()->text().toStdU16String();
}

void MainWindow::setText(const horavel::Text& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

} // namespace horavel::host
