/*
 * Reads the desktop session's idle time and lock state over D-Bus and X11, and delays the
 * machine's sleep while asked to. ask() keeps a callback, starts the lock watch once and tries the
 * idle sources in turn: Mutter, the screen saver service, then X11. deliver() joins both halves
 * into one reading when the idle answer is in and no lock query is pending. Later lock changes
 * arrive as signals and go to onLockChanged, while holdSleep() and logind's PrepareForSleep signal
 * decide when the sleep inhibitor is held. The method calls are asynchronous, so their replies are
 * handled in the event loop.
 */
#include "SessionWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

#include <cstdlib>
#include <dlfcn.h>

#ifdef HORAVEL_HAVE_XCB_SCREENSAVER
#include <xcb/screensaver.h>
#endif

namespace horavel::host {

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// A service that does not answer in this time is taken for absent.
constexpr int kCallTimeoutMs = 2000;

// Runs `then` with the reply of `call`, in the event loop.
template <typename Then> void whenAnswered(QObject* owner, const QDBusPendingCall& call, Then then)
{
    // The owner is both the watcher's parent and the context of the connection, so `then`, which
    // captures the owner, cannot run after the owner is gone. The watcher is deleted later because
    // its own signal is still being handled and `then` reads the reply from it.
    auto* watcher = new QDBusPendingCallWatcher(call, owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, then] {
        watcher->deleteLater();
        then(*watcher);
    });
}

// The X server's idle time is the session's only where the session is X11's: under
// XWayland it counts only the input that went to X clients.
bool x11Session()
{
    // The xcb platform alone proves little, as it is also what Qt uses under XWayland; the
    // environment settles it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return qgetenv("XDG_SESSION_TYPE") != "wayland" && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

#ifdef HORAVEL_HAVE_XCB_SCREENSAVER
// The X server's screen saver extension, from libxcb-screensaver loaded when first
// asked for: a start pays nothing for it, and without the library X11 idle time is
// simply not a source. libxcb itself is loaded already with Qt's X11 plugin.
struct XcbScreenSaver {
    decltype(&xcb_get_extension_data) extensionData = nullptr;
    decltype(&xcb_get_setup) setup = nullptr;
    decltype(&xcb_setup_roots_iterator) roots = nullptr;
    decltype(&xcb_screensaver_query_info) queryInfo = nullptr;
    decltype(&xcb_screensaver_query_info_reply) queryInfoReply = nullptr;
    // Set last, once both libraries and all five functions are found, so a null here means that
    // none of the pointers may be used.
    xcb_extension_t* id = nullptr;

    static const XcbScreenSaver* get()
    {
        // Loading is tried once per process; a failure is remembered too, and get() then keeps
        // returning null.
        static const XcbScreenSaver loaded = load();
        return loaded.id ? &loaded : nullptr;
    }

  private:
    template <typename F> static bool find(void* library, const char* name, F& function)
    {
        function = reinterpret_cast<F>(dlsym(library, name));
        return function != nullptr;
    }
    static XcbScreenSaver load()
    {
        XcbScreenSaver x;
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so these
        // functions come from the copy that Qt's connection uses. The handles are never closed,
        // which keeps the pointers valid.
        void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
        void* saver = dlopen("libxcb-screensaver.so.0", RTLD_NOW);
        if (!xcb || !saver)
            return x;
        auto* id = static_cast<xcb_extension_t*>(dlsym(saver, "xcb_screensaver_id"));
        if (find(xcb, "xcb_get_extension_data", x.extensionData) && find(xcb, "xcb_get_setup", x.setup) &&
            find(xcb, "xcb_setup_roots_iterator", x.roots) &&
            find(saver, "xcb_screensaver_query_info", x.queryInfo) &&
            find(saver, "xcb_screensaver_query_info_reply", x.queryInfoReply))
            x.id = id;
        return x;
    }
};
#endif

} // namespace

SessionWatch::SessionWatch(QObject* parent) : QObject(parent)
{
}

// One callback is held at a time: asking again before the reading has come replaces the earlier
// one.
void SessionWatch::ask(std::function<void(const host::AwayWatch::Reading&)> answer)
{
    m_answer = std::move(answer);
    // Must come before askFrom(): the X11 path answers within the call, and with no lock query
    // counted yet the first reading would go out without the lock state.
    watchLock();
    // A source that worked is asked directly next time. After None the search starts again at
    // Mutter, so a service that appeared meanwhile is found.
    askFrom(m_source == Source::Unknown || m_source == Source::None ? Source::Mutter : m_source);
}

void SessionWatch::askFrom(Source source)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus neither service can be asked, so both are skipped.
    if ((source == Source::Mutter || source == Source::ScreenSaver) && !bus.isConnected())
        source = Source::X11;
    switch (source) {
    case Source::Mutter: {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
            "org.gnome.Mutter.IdleMonitor", "GetIdletime");
        whenAnswered(this, bus.asyncCall(call, kCallTimeoutMs), [this](QDBusPendingCallWatcher& w) {
            // A reply of another type than the one named here also counts as an error, and so
            // moves on to the next source.
            const QDBusPendingReply<qulonglong> reply = w;
            if (reply.isError())
                askFrom(Source::ScreenSaver);
            else
                answered(Source::Mutter, static_cast<qint64>(reply.value()));
        });
        return;
    }
    case Source::ScreenSaver: {
        const QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver,
                                                                 "GetSessionIdleTime");
        whenAnswered(this, bus.asyncCall(call, kCallTimeoutMs), [this](QDBusPendingCallWatcher& w) {
            const QDBusPendingReply<uint> reply = w;
            if (reply.isError())
                askFrom(Source::X11);
            else // milliseconds, as KDE's service counts them
                answered(Source::ScreenSaver, static_cast<qint64>(reply.value()));
        });
        return;
    }
    // The end of the chain. Having no idle time is reported as an answer as well, so deliver() is
    // not left waiting for one.
    default: {
        const std::optional<qint64> idle = x11IdleMs();
        answered(idle ? Source::X11 : Source::None, idle);
        return;
    }
    }
}

// Each failure gives nullopt, never 0, since 0 would mean input at this very moment.
std::optional<qint64> SessionWatch::x11IdleMs() const
{
#ifdef HORAVEL_HAVE_XCB_SCREENSAVER
    if (!x11Session())
        return std::nullopt;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const XcbScreenSaver* xcb = XcbScreenSaver::get();
    if (!connection || !xcb)
        return std::nullopt;
    // This reply belongs to libxcb's cache and must not be freed, unlike the query's reply below.
    const xcb_query_extension_reply_t* extension = xcb->extensionData(connection, xcb->id);
    if (!extension || !extension->present)
        return std::nullopt;
    const xcb_screen_t* screen = xcb->roots(xcb->setup(connection)).data;
    if (!screen)
        return std::nullopt;
    // Waits for the X server's answer, so this source blocks briefly where the D-Bus ones do not.
    xcb_screensaver_query_info_reply_t* info =
        xcb->queryInfoReply(connection, xcb->queryInfo(connection, screen->root), nullptr);
    if (!info)
        return std::nullopt;
    const qint64 idle = info->ms_since_user_input;
    std::free(info);
    return idle;
#else
    return std::nullopt;
#endif
}

void SessionWatch::answered(Source source, std::optional<qint64> idleMs)
{
    m_source = source;
    m_idle = idleMs;
    m_idleAnswered = true;
    deliver();
}

// Called after the idle answer and after each lock reply; whichever comes last gets past the check
// and sends the reading.
void SessionWatch::deliver()
{
    // The first reading waits for the lock's sources to have answered too.
    if (!m_idleAnswered || m_lockCalls > 0 || !m_answer)
        return;
    // Cleared so that the next ask() waits for a fresh idle time instead of sending this one
    // again.
    m_idleAnswered = false;
    host::AwayWatch::Reading reading;
    reading.idleMs = m_idle;
    reading.locked = m_lockedBySession || m_lockedByScreenSaver;
    // False when neither an idle time nor a lock state could be had; `locked` being false then
    // says nothing about the session.
    reading.answered = m_idle.has_value() || m_lockKnown;
    // Taken out and cleared before the call, so the callback may call ask() again without its new
    // callback being wiped afterwards.
    const auto answer = std::move(m_answer);
    m_answer = nullptr;
    answer(reading);
}

void SessionWatch::watchLock()
{
    if (m_lockWatched)
        return;
    m_lockWatched = true;
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        // This session's object: the one logind names by XDG_SESSION_ID, else its own
        // name for the caller's session.
        QString id = qEnvironmentVariable("XDG_SESSION_ID");
        if (id.isEmpty())
            id = QStringLiteral("auto");
        QDBusMessage call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, "GetSession");
        call << id;
        ++m_lockCalls;
        whenAnswered(this, system.asyncCall(call, kCallTimeoutMs), [this](QDBusPendingCallWatcher& w) {
            const QDBusPendingReply<QDBusObjectPath> reply = w;
            if (!reply.isError())
                watchSessionLock(reply.value().path());
            // Lowered only after watchSessionLock() has counted its own query: with this call
            // alone pending the count goes 1, 2, 1, and the reading keeps waiting for LockedHint.
            --m_lockCalls;
            deliver();
        });
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // Subscribed before the current state is asked for, so a change between the two is not
        // missed.
        session.connect(kScreenSaver, kScreenSaverPath, kScreenSaver, "ActiveChanged", this,
                        SLOT(screenSaverActiveChanged(bool)));
        ++m_lockCalls;
        whenAnswered(this,
                     session.asyncCall(QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath,
                                                                      kScreenSaver, "GetActive"),
                                       kCallTimeoutMs),
                     [this](QDBusPendingCallWatcher& w) {
                         const QDBusPendingReply<bool> reply = w;
                         // An error leaves m_lockKnown as it was, so an absent service does not
                         // pass for an unlocked screen.
                         if (!reply.isError()) {
                             m_lockKnown = true;
                             m_lockedByScreenSaver = reply.value();
                         }
                         --m_lockCalls;
                         deliver();
                     });
    }
}

// Follows the session object at `path`: first the signal for later changes, then a query for the
// present value. That first value goes into the reading and does not call onLockChanged.
void SessionWatch::watchSessionLock(const QString& path)
{
    QDBusConnection system = QDBusConnection::systemBus();
    system.connect(kLogin, path, kProperties, "PropertiesChanged", this,
                   SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin, path, kProperties, "Get");
    call << kSession << QStringLiteral("LockedHint");
    ++m_lockCalls;
    whenAnswered(this, system.asyncCall(call, kCallTimeoutMs), [this](QDBusPendingCallWatcher& w) {
        const QDBusPendingReply<QDBusVariant> reply = w;
        if (!reply.isError()) {
            m_lockKnown = true;
            m_lockedBySession = reply.value().variant().toBool();
        }
        --m_lockCalls;
        deliver();
    });
}

void SessionWatch::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList& invalidated)
{
    Q_UNUSED(invalidated);
    // The signal covers the session's other properties too; those are ignored.
    if (interface != kSession || !changed.contains(QStringLiteral("LockedHint")))
        return;
    m_lockKnown = true;
    // The two sources count as one lock. If logind reports locked and the screen saver then turns
    // active, onLockChanged(true) is called once; onLockChanged(false) follows only when both have
    // cleared.
    const bool was = m_lockedBySession || m_lockedByScreenSaver;
    m_lockedBySession = changed.value(QStringLiteral("LockedHint")).toBool();
    if (was != (m_lockedBySession || m_lockedByScreenSaver) && onLockChanged)
        onLockChanged(!was);
}

void SessionWatch::screenSaverActiveChanged(bool active)
{
    m_lockKnown = true;
    const bool was = m_lockedBySession || m_lockedByScreenSaver;
    m_lockedByScreenSaver = active;
    if (was != (m_lockedBySession || m_lockedByScreenSaver) && onLockChanged)
        onLockChanged(!was);
}

// May be called repeatedly with the same value. The system bus is left alone until sleep is first
// to be held.
void SessionWatch::holdSleep(bool wanted)
{
    if (!m_sleepWatched) {
        if (!wanted)
            return;
        m_sleepWatched = true;
        QDBusConnection system = QDBusConnection::systemBus();
        if (system.isConnected())
            system.connect(kLogin, kLoginPath, kManager, "PrepareForSleep", this,
                           SLOT(prepareForSleep(bool)));
    }
    // Remembered even while the machine is going to sleep, so that prepareForSleep(false) can take
    // the inhibitor again on waking.
    m_sleepWanted = wanted;
    if (wanted && !m_sleeping)
        takeInhibitor();
    else if (!wanted)
        m_inhibitor = QDBusUnixFileDescriptor(); // closed: sleep waits for nothing of ours
}

void SessionWatch::takeInhibitor()
{
    // One inhibitor at most, whether held or still being asked for.
    if (m_inhibitor.isValid() || m_inhibitorAsked)
        return;
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, "Inhibit");
    // In the "delay" mode logind puts sleep off until the descriptor is closed or its own time
    // limit runs out; it does not forbid sleep.
    call << QStringLiteral("sleep") << QStringLiteral("Horavel")
         << QStringLiteral("Saves the time counted before the machine sleeps") << QStringLiteral("delay");
    m_inhibitorAsked = true;
    whenAnswered(this, system.asyncCall(call, kCallTimeoutMs), [this](QDBusPendingCallWatcher& w) {
        m_inhibitorAsked = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = w;
        // The wish may have been withdrawn, or sleep begun, while the call was under way. The
        // descriptor is then not kept, and it closes with the reply.
        if (!reply.isError() && m_sleepWanted && !m_sleeping)
            m_inhibitor = reply.value();
    });
}

void SessionWatch::prepareForSleep(bool sleeping)
{
    // Set before the callbacks, so a holdSleep(true) made from onSleeping does not take a new
    // inhibitor on the way into sleep.
    m_sleeping = sleeping;
    if (sleeping) {
        // The inhibitor is released as soon as this returns, so whatever must be finished before
        // sleep has to be done inside the call.
        if (onSleeping)
            onSleeping();
        // Saved: the machine may sleep now.
        m_inhibitor = QDBusUnixFileDescriptor();
        return;
    }
    if (onWoke)
        onWoke();
    // Read after onWoke, which may have changed the wish through holdSleep().
    if (m_sleepWanted)
        takeInhibitor();
}

} // namespace horavel::host
