#pragma once
// The tray icon and the notices the user is told without a modal box: through the
// tray icon's message where there is a tray, else the desktop's notification service;
// the log has each notice either way.
#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>

namespace horavel::host {

class TrayNotices final : public QObject {
  public:
    // `icon` is the tray's picture; a left press on it calls `bringBack`.
    TrayNotices(QIcon icon, std::function<void()> bringBack, QObject* parent);

    // Shows the tray icon, which costs round trips to the tray host: once the first
    // frames are on screen.
    void showIcon();
    // Whether a window hidden now could come back through the tray icon.
    bool canHideInto() const;

    // Queued notices may go through the tray; one sent on the way out goes to the
    // notification service, which outlives the process, and is waited for.
    enum class Delivery { Queued, BeforeExit };
    void notify(const QString& title, const QString& body, QSystemTrayIcon::MessageIcon icon,
                Delivery delivery);

  private:
    QIcon m_icon;
    std::function<void()> m_bringBack;
    QSystemTrayIcon* m_tray = nullptr; // owned as a child, made by showIcon()
};

} // namespace horavel::host
