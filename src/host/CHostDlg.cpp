#include "CHostDlg.h"

#include "AssetLibrary.h"
#include "CDataFile.h"
#include "Data.h"
#include "EarlyStart.h"
#include "MainTimeline.h"
#include "StageView.h"
#include "Windows1252.h"
#include "audio/AudioOutput.h"

#include <QClipboard>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr double kTickMs = 1000.0 / horavel::Stage::kTicksPerSecond;
// How long the second tick waits for the first frame to be painted at most.
constexpr double kFirstFrameWaitMs = 1000.0;
} // namespace

CHostDlg::CHostDlg(EarlyStart& early)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_bridge([this] { return askExportPath(); }), m_started(early.started())
{
    setObjectName("horavel");
    setWindowTitle("Horavel");
    m_assets = horavel::app::AssetLibrary::load();
    setWindowIcon(m_assets->icon());
    // The audio device opens once the first frames are on screen; sounds played before wait.
    m_audio = std::make_unique<horavel::AudioOutput>(*m_assets->library(),
                                                     horavel::AudioOutput::Opening::WhenAsked);
    m_stage = std::make_unique<horavel::Stage>(m_assets->library(), static_cast<horavel::Clock&>(*this),
                                               static_cast<horavel::HostChannel&>(*this), *m_audio,
                                               static_cast<horavel::Clipboard*>(this));

    m_view = new StageView(*m_stage, this);
    m_view->beforeEvent = [this] { wake(); };
    m_view->afterFirstFrame = [this] { afterFirstFrame(); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFixedSize(horavel::Stage::kWidth, horavel::Stage::kHeight);

    // The start-up variables go in before the first tick, and the records read from
    // `input` with them go to the start-up script.
    EarlyStart::Startup startup = early.takeStartup();
    m_stage->setStartupVariables(std::move(startup.variables));
    std::shared_ptr<horavel::app::ReadAhead> readAhead;
    if (startup.records)
        readAhead = std::make_shared<horavel::app::ReadAhead>(
            horavel::app::ReadAhead{m_stage->root().sharedVariable(u"input"), std::move(*startup.records)});
    m_stage->start(horavel::app::makeMainTimeline(*m_assets, std::move(readAhead)));

    centreOnWorkArea();
    m_view->setFocus();

    m_tickTimer.setTimerType(Qt::PreciseTimer);
    m_tickTimer.setSingleShot(true);
    connect(&m_tickTimer, &QTimer::timeout, this, [this] { onTick(); });
    // The first frame was entered when the process started; the second is due a tick
    // after that, or as soon as the first has been painted if that takes longer.
    m_nextTickMs = kTickMs;
    scheduleTick();
}

CHostDlg::~CHostDlg()
{
    // The view draws and forwards input to the stage, which is a member: it goes first,
    // before the members, instead of with the other children after them.
    delete m_view;
    m_view = nullptr;
}

double CHostDlg::elapsedMs() const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
}

void CHostDlg::afterFirstFrame()
{
    m_firstFrameShown = true;
    if (elapsedMs() >= m_nextTickMs) {
        // The second tick is overdue: it runs, and its frame is painted, straight away.
        onTick();
        m_view->repaint();
    } else {
        scheduleTick();
    }
    // Then the tray icon, which costs round trips to the tray host, and the audio
    // device, whose module loads on another thread. Sounds played before then wait.
    showTrayIcon();
    m_audio->openSoon();
}

void CHostDlg::showTrayIcon()
{
    // The tray icon: same picture, tip "Horavel", no menu; a left press brings the window
    // back.
    m_tray = new QSystemTrayIcon(m_assets->icon(), this);
    m_tray->setToolTip("Horavel");
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](auto reason) { OnTrayNotify(reason); });
    m_tray->show();
}

void CHostDlg::scheduleTick()
{
    // The stage may do without the next ticks: then the timer wakes the process when
    // the rest ends, or a second on to keep the late ticks few.
    const long ticks = m_stage->ticks();
    const long until = std::min(m_stage->restsUntil(), ticks + horavel::Stage::kTicksPerSecond);
    m_resting = until > ticks + 1;
    double due = m_nextTickMs + static_cast<double>(until - ticks - 1) * kTickMs;
    if (!m_firstFrameShown)
        due = std::max(due, kFirstFrameWaitMs);
    const double wait = due - elapsedMs();
    m_tickTimer.start(std::max(0, static_cast<int>(std::ceil(wait))));
}

void CHostDlg::runWaitedTicks()
{
    if (!m_resting)
        return;
    m_resting = false;
    const double now = elapsedMs();
    // A rest lasts a second at most; more ticks due means the process was kept from
    // running, and those are lost, as ticks that come late always are.
    for (int n = 0; m_nextTickMs <= now && n < horavel::Stage::kTicksPerSecond; ++n) {
        m_lateTickMs = static_cast<std::int64_t>(m_nextTickMs);
        m_stage->tick();
        m_nextTickMs += kTickMs;
    }
    m_lateTickMs = -1;
    if (m_nextTickMs < now)
        m_nextTickMs = now + kTickMs;
}

void CHostDlg::wake()
{
    if (!m_resting)
        return;
    runWaitedTicks();
    m_view->refresh();
    scheduleTick();
}

void CHostDlg::onTick()
{
    if (m_resting) {
        runWaitedTicks();
    } else {
        m_stage->tick();
        // A late tick is simply late: the next one is due a tick from now, nothing catches up.
        const double now = elapsedMs();
        m_nextTickMs += kTickMs;
        if (m_nextTickMs < now)
            m_nextTickMs = now + kTickMs;
    }
    m_view->refresh();
    scheduleTick();
}

void CHostDlg::centreOnWorkArea()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the frame's top-left corner; before the window is framed the frame
    // is just the client area.
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(),
                             screen->availableGeometry())
             .topLeft());
}

bool CHostDlg::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Framing moves the client area by the frame's edges (the frame's corner stays where
    // it was asked to be), so the first move that shows a frame is the moment to centre
    // the whole window. Later moves are the user's.
    if (event->type() == QEvent::Move && !m_centredWithFrame && frameGeometry().size() != size()) {
        m_centredWithFrame = true;
        centreOnWorkArea();
    }
    return handled;
}

void CHostDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Without a tray the window would be lost once hidden: it stays minimised instead.
    if (!m_tray || !QSystemTrayIcon::isSystemTrayAvailable() || !m_tray->isVisible())
        return;
    // Hidden after the event, not inside it; keeping the minimised state avoids a flash.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized())
            hide();
    });
}

void CHostDlg::OnTrayNotify(QSystemTrayIcon::ActivationReason reason)
{
    // Only a left press counts; a double click acts through its first press.
    if (reason == QSystemTrayIcon::Trigger)
        bringBack();
}

void CHostDlg::bringBack()
{
    wake();
    if (isHidden() || isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CHostDlg::saveNow()
{
    // The store exists from the stage's second tick on.
    if (m_stage && m_stage->store())
        m_stage->store()->saveOnExit();
}

horavel::LocalDateTime CHostDlg::localDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()};
}

void CHostDlg::sendCommand(const horavel::Text& command, const horavel::Text& argument)
{
    OnFSCommand(horavel::toWindows1252(command), horavel::toWindows1252(argument));
}

void CHostDlg::OnFSCommand(const std::string& command, const std::string& argument)
{
    // The user is never told of a failed write (the next save tries again); a
    // developer finds it in the log.
    if (const int result = m_bridge.OnFSCommand(command, argument); result != DF_OK)
        qWarning("Horavel: writing %s failed (code %d)", command == "export" ? "the export" : "data.tlg",
                 result);
}

std::optional<std::string> CHostDlg::askExportPath()
{
    // A fresh dialog each time, so the name starts empty; the working directory stays.
    QFileDialog dialog(this, "Export");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("Comma Separated Values (*.csv)");
    dialog.setDefaultSuffix("csv");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::WindowModal);
    // The stage takes no input while the dialog is open (disabling the window itself
    // would disable the dialog too, as it is the window's child).
    m_view->setEnabled(false);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    m_view->setEnabled(true);
    m_view->setFocus();
    if (!accepted)
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

horavel::Text CHostDlg::text()
{
    return QGuiApplication::clipboard()->text().toStdU16String();
}

void CHostDlg::setText(const horavel::Text& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}
