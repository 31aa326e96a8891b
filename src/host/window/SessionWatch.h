#pragma once
// What the desktop session says about the user and the machine: how long since the
// last input, whether the screen is locked, and when the machine goes to sleep and
// wakes. Nothing is asked of the session until first needed, so a start that times
// no project costs nothing here.
//
// Idle time, from the first source that answers: GNOME's idle monitor
// (org.gnome.Mutter.IdleMonitor), the desktop's screen saver service
// (org.freedesktop.ScreenSaver, as KDE offers it), the X server's MIT-SCREEN-SAVER
// extension (in an X11 session only: under XWayland it sees only X clients' input). The
// lock: logind's LockedHint of this session, and the screen saver service's
// ActiveChanged. Sleep: logind's PrepareForSleep, with a delay inhibitor held while
// wanted so that a save can finish first.
#include "AwayWatch.h"

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace horavel::host {

class SessionWatch final : public QObject {
    Q_OBJECT

  public:
    explicit SessionWatch(QObject* parent = nullptr);

    // The idle time and the lock, answered from the event loop.
    void ask(std::function<void(const host::AwayWatch::Reading&)> answer);

    // Told when the lock changes; before the machine sleeps (once this returns, the
    // inhibitor is let go and the machine may sleep); after it woke.
    std::function<void(bool locked)> onLockChanged;
    std::function<void()> onSleeping;
    std::function<void()> onWoke;

    // Holds logind's delay inhibitor for sleep while `wanted` (a project is timed), and
    // listens for sleep from the first call on.
    void holdSleep(bool wanted);

  private Q_SLOTS:
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
    void screenSaverActiveChanged(bool active);
    void prepareForSleep(bool sleeping);

  private:
    enum class Source { Unknown, Mutter, ScreenSaver, X11, None };
    // Subscribes to the lock's signals and reads its state, once.
    void watchLock();
    void watchSessionLock(const QString& path);
    void askFrom(Source source);
    void answered(Source source, std::optional<qint64> idleMs);
    // Hands the reading over once the idle time and the lock's first state are known.
    void deliver();
    std::optional<qint64> x11IdleMs() const;
    void takeInhibitor();

    std::function<void(const host::AwayWatch::Reading&)> m_answer;
    Source m_source = Source::Unknown; // the one that answered last
    std::optional<qint64> m_idle;
    bool m_idleAnswered = false;
    int m_lockCalls = 0; // the lock's first state still being asked
    bool m_lockWatched = false;
    bool m_lockKnown = false; // a source of the lock answered
    bool m_lockedBySession = false;
    bool m_lockedByScreenSaver = false;
    bool m_sleepWatched = false;
    bool m_sleepWanted = false;
    bool m_sleeping = false;
    bool m_inhibitorAsked = false;
    QDBusUnixFileDescriptor m_inhibitor;
};

} // namespace horavel::host
