#include "AwayControl.h"

#include "Data.h"
#include "DataFileReport.h"
#include "InterfaceAccess.h"
#include "RemoteControl.h"
#include "Stage.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>

#include <cstdio>
#include <ctime>

namespace horavel::host {

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kCountAction = QStringLiteral("count");
// The notice stays until the user answers or dismisses it.
constexpr qint32 kUntilAnswered = 0;

// "1 h 05 min", "47 min", "35 s": how long, as a person says it.
QString spoken(std::int64_t ms)
{
    const std::int64_t s = ms / 1000;
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min").arg(s / 60);
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

AwayControl::AwayControl(horavel::Stage& stage, RemoteControl& remote, Ways ways, QObject* parent)
    : QObject(parent), m_stage(stage), m_remote(remote), m_ways(std::move(ways)), m_session(this),
      m_setting(host::settingsPath()), m_watch(static_cast<host::AwayWatch::Host&>(*this))
{
    m_session.onLockChanged = [this](bool locked) { m_watch.lockChanged(locked); };
    m_session.onSleeping = [this] {
        m_watch.sleeping();
        m_ways.saveNow();
    };
    // The gap is measured at once, not at the next tick.
    m_session.onWoke = [this] { m_watch.afterTicks(); };
}

void AwayControl::afterTicks()
{
    m_watch.afterTicks();
    // Logind's delay inhibitor while a project is timed: sleep then waits for a save.
    const horavel::Data* data = store();
    const bool timing = data && data->isRunning();
    if (timing != m_timing) {
        m_timing = timing;
        m_session.holdSleep(timing);
    }
}

std::int64_t AwayControl::now()
{
    m_lastNow = m_ways.clock();
    return m_lastNow;
}

std::int64_t AwayControl::bootNow()
{
    // The last reading of now() and the boot-time clock's lead over the monotonic one,
    // read back to back and rounded as a whole: clocks truncated apart would make the
    // lead jump by a millisecond between readings, and a sleep of two hours read as
    // 1 h 59 min.
    timespec boot{}, mono{};
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const std::int64_t leadNs = (static_cast<std::int64_t>(boot.tv_sec) - mono.tv_sec) * 1'000'000'000 +
                                (static_cast<std::int64_t>(boot.tv_nsec) - mono.tv_nsec);
    return m_lastNow + (leadNs + 500'000) / 1'000'000;
}

std::optional<std::int64_t> AwayControl::thresholdMs()
{
    const std::optional<int> minutes = m_setting.minutes();
    if (!minutes)
        return std::nullopt;
    return static_cast<std::int64_t>(*minutes) * 60'000;
}

horavel::Data* AwayControl::store()
{
    return horavel::app::storeOf(m_stage);
}

void AwayControl::ask()
{
    m_session.ask([this](const host::AwayWatch::Reading& reading) { m_watch.read(reading); });
}

bool AwayControl::pauseAsOf(std::int64_t at)
{
    if (m_remote.pressNow(host::RemoteRequest::Verb::Pause, at))
        return true;
    // On the tracking screen its Pause is on its way in: pressed at a later try.
    if (m_remote.trackingShown())
        return false;
    // The list shows while the project runs: paused as its Pause would pause it.
    bool paused = false;
    m_remote.changeStore([&](horavel::Data& data) {
        paused = data.endStretchAt(at);
        if (paused)
            data.pause();
        return paused;
    });
    return paused;
}

bool AwayControl::resume()
{
    if (m_remote.trackingShown())
        return m_remote.pressNow(host::RemoteRequest::Verb::Resume, std::nullopt);
    bool resumed = false;
    m_remote.changeStore([&](horavel::Data& data) {
        data.resume();
        resumed = true;
        return true;
    });
    return resumed;
}

void AwayControl::change(const std::function<void(horavel::Data&)>& change)
{
    if (!m_remote.changeStore([&](horavel::Data& data) {
            change(data);
            return true;
        })) {
        // Behind a dialog: made all the same, and saved; the screen shows it later.
        if (horavel::Data* data = store()) {
            change(*data);
            data->flush();
        }
    }
}

void AwayControl::tell(const host::AwayWatch::Absence& absence)
{
    const QString left =
        QDateTime::currentDateTime().addMSecs(-(absence.awayMs + absence.backAgoMs)).toString("HH:mm");
    const QString name = QString::fromStdU16String(absence.name);
    const QString title = QStringLiteral("Paused while you were away");
    QString body = QStringLiteral("'%1' was paused as of %2, when you left. You were away for %3")
                       .arg(name, left, spoken(absence.awayMs));
    if (absence.sleptMs > 0)
        body += QStringLiteral(" (%1 of it asleep)").arg(spoken(absence.sleptMs));
    body += QStringLiteral(": that time is in its paused total.");
    qWarning("Horavel: %s", qUtf8Printable(body));

    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto fallback = [this, title, body] {
        m_ways.fallbackNotice(title, body + QStringLiteral(" To count it as work: horavel --count-away"));
    };
    if (!bus.isConnected()) {
        fallback();
        return;
    }
    if (!m_listening) {
        m_listening = true;
        bus.connect(kNotifications, kNotificationsPath, kNotifications, "ActionInvoked", this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(kNotifications, kNotificationsPath, kNotifications, "NotificationClosed", this,
                    SLOT(notificationClosed(uint, uint)));
    }
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kNotifications, kNotificationsPath, kNotifications, "Notify");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(HORAVEL_APP_ID));
    notify << QStringLiteral("Horavel") << 0u << QStringLiteral(HORAVEL_APP_ID) << title << body
           << QStringList{kCountAction, QStringLiteral("Count as work")} << hints << kUntilAnswered;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    const int id = absence.id;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, id, fallback] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            fallback();
            return;
        }
        // Answered already (through --count-away) while the service was taking it.
        const auto& told = m_watch.told();
        if (std::none_of(told.begin(), told.end(), [id](const auto& a) { return a.id == id; }))
            return;
        m_notices.insert(reply.value(), id);
    });
}

void AwayControl::withdraw(const host::AwayWatch::Absence& absence)
{
    for (auto it = m_notices.begin(); it != m_notices.end(); ++it) {
        if (it.value() != absence.id)
            continue;
        QDBusMessage close = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                            kNotifications, "CloseNotification");
        close << it.key();
        QDBusConnection::sessionBus().send(close);
        m_notices.erase(it);
        return;
    }
}

void AwayControl::noSource()
{
    std::fputs("horavel: away detection is on, but this session tells neither how long it has had no input "
               "nor whether its screen is locked (see horavel --help): no project is paused for time away\n",
               stderr);
}

void AwayControl::actionInvoked(uint notification, const QString& action)
{
    const auto found = m_notices.constFind(notification);
    if (found == m_notices.constEnd() || action != kCountAction)
        return;
    const int id = found.value();
    std::string said = countedText(m_watch.countAsWork(id));
    if (!said.empty())
        said.pop_back(); // the log adds its own line break
    qWarning("Horavel: %s", said.c_str());
}

void AwayControl::notificationClosed(uint notification, uint reason)
{
    Q_UNUSED(reason);
    // Dismissed: the time stays in the paused total, and --count-away can still count it.
    m_notices.remove(notification);
}

host::RemoteReply AwayControl::countAway()
{
    const auto counted = m_watch.countAsWork(0);
    if (counted.empty())
        return {host::kNothingAwayStatus, "no time away waits to be counted\n"};
    return {0, countedText(counted)};
}

std::string AwayControl::countedText(const std::vector<host::AwayWatch::Counted>& counted) const
{
    std::string text;
    for (const auto& c : counted) {
        text += '\'';
        text += host::terminalText(c.absence.name);
        text += '\'';
        if (c.movedMs == 0 && c.absence.awayMs > 0) {
            text += ": no longer in the list, or nothing left in its paused total; nothing counted\n";
            continue;
        }
        text += ": " + host::signedDurationText(c.movedMs) + " away counted as work";
        if (c.movedMs < c.absence.awayMs)
            text += " (all its paused total held)";
        if (c.resumed)
            text += ", resumed";
        text += '\n';
    }
    return text;
}

} // namespace horavel::host
