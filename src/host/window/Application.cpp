#include "Application.h"

#include "StageAccessTree.h"

#include "InstanceLock.h"
#include "MainWindow.h"

#include <QKeyEvent>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cstdlib>

namespace horavel::host {

namespace {

// Enter and Escape never close the window and never reach the interface.
class EnterEscapeFilter final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // The Save As dialog keeps its own Enter and Escape.
                if (auto* w = qobject_cast<QWidget*>(watched);
                    w && w->window() && w->window()->objectName() == "horavel")
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

Application::Application(int& argc, char** argv, InstanceLock& lock, StartupPrefetch& prefetch,
                         std::chrono::steady_clock::time_point started)
    : QApplication(argc, argv), m_lock(lock), m_prefetch(prefetch), m_started(started)
{
    setApplicationName("Horavel");
    setApplicationVersion(HORAVEL_VERSION);
    // Lets the desktop match the window to its launcher and icon (the app id on Wayland).
    setDesktopFileName(HORAVEL_APP_ID);
    installEventFilter(new EnterEscapeFilter(this));
    // Costs nothing until a screen reader asks for the stage.
    StageAccessTree::install();
}

int Application::run()
{
    MainWindow dlg(m_prefetch, m_started);
    // Watches `fd` while the window lives; nothing to watch when it is -1.
    auto watch = [&dlg](int fd, auto onReadable) {
        if (fd < 0)
            return;
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &dlg);
        QObject::connect(notifier, &QSocketNotifier::activated, &dlg, onReadable);
    };

    // Every orderly way out ends the event loop, and the time is saved once it has
    // ended (an export whose Save As is still open is dropped with the window).
    connect(this, &QCoreApplication::aboutToQuit, &dlg, [&dlg] { dlg.saveForExit(); });
    // A signal only wrote a byte; quitting here takes the same way out as the window.
    watch(m_signals.readFd(), [this] {
        if (m_signals.take() != 0)
            quit();
    });
#if QT_CONFIG(sessionmanager)
    // The session manager asks for the data before the session ends; it may still
    // cancel the end, or kill us without another word, so this is a save, not a way out.
    connect(this, &QGuiApplication::commitDataRequest, &dlg, [&dlg](QSessionManager&) { dlg.saveNow(); });
#endif
    // A later start in the same folder asks for the window, or for a button or a total.
    watch(m_lock.listenFd(), [this, &dlg] {
        m_lock.serve(
            [&dlg](std::unique_ptr<InstanceLock::Request> request) { dlg.answer(std::move(request)); });
    });

    dlg.show();
    const int status = exec();
    // A change that never reached data.tlg is a failure, even where it was kept aside.
    return status == 0 && dlg.leftUnsaved() ? EXIT_FAILURE : status;
}

} // namespace horavel::host
