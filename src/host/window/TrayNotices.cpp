#include "TrayNotices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <utility>

namespace horavel::host {

namespace {

// The Notify call's replaces_id and expire_timeout: a new notification, shown for as
// long as the notification service shows one.
constexpr quint32 kNewNotification = 0;
constexpr qint32 kServiceTimeout = -1;
// How long the way out waits for the notification service to take its last notice.
constexpr int kLastNoticeWaitMs = 2000;

} // namespace

TrayNotices::TrayNotices(QIcon icon, std::function<void()> bringBack, QObject* parent)
    : QObject(parent), m_icon(std::move(icon)), m_bringBack(std::move(bringBack))
{
}

void TrayNotices::showIcon()
{
    if (m_tray)
        return;
    // The tray icon: same picture, tip "Horavel", no menu; a left press brings the window
    // back.
    m_tray = new QSystemTrayIcon(m_icon, this);
    m_tray->setToolTip("Horavel");
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a left press counts; a double click acts through its first press.
        if (reason == QSystemTrayIcon::Trigger && m_bringBack)
            m_bringBack();
    });
    m_tray->show();
}

bool TrayNotices::canHideInto() const
{
    return m_tray && QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible();
}

void TrayNotices::notify(const QString& title, const QString& body, QSystemTrayIcon::MessageIcon icon,
                         Delivery delivery)
{
    qWarning("Horavel: %s", qUtf8Printable(body));
    // The tray's message goes with the icon when the process ends: on the way out, only
    // the notification service outlives us.
    if (delivery == Delivery::Queued && m_tray && m_tray->isVisible() &&
        QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        m_tray->showMessage(title, body, icon);
        return;
    }
    // Else the freedesktop notification service, if the session has one. Without a
    // service it goes nowhere, and the log has it.
    if (!QCoreApplication::instance())
        return;
    QDBusMessage notify =
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                       "org.freedesktop.Notifications", "Notify");
    notify << QString("Horavel") << kNewNotification << QString(HORAVEL_APP_ID) << title << body
           << QStringList() << QVariantMap() << kServiceTimeout;
    // Queued, a message sent on the way out could be lost with the process.
    if (delivery == Delivery::BeforeExit)
        QDBusConnection::sessionBus().call(notify, QDBus::Block, kLastNoticeWaitMs);
    else
        QDBusConnection::sessionBus().send(notify);
}

} // namespace horavel::host
