#pragma once
// Time away and time asleep in the window: the watch (AwayWatch) with the stage's clock,
// the boot clock, the session's readings (SessionWatch), the threshold from the
// settings file, the tracking screen's buttons (pressed through RemoteControl), and
// the notice with its action "Count as work" on the desktop's notification service.
// Before the machine sleeps while a project is timed, the store is saved.
#include "AwaySetting.h"
#include "AwayWatch.h"
#include "RemoteCommand.h"
#include "SessionWatch.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace horavel {
class Stage;
}

namespace horavel::host {

class RemoteControl;

class AwayControl final : public QObject, private host::AwayWatch::Host {
    Q_OBJECT

  public:
    struct Ways {
        std::function<std::int64_t()> clock; // the stage's clock
        std::function<void()> saveNow;       // one accounting step and a save
        // A notice where the notification service takes none (no action with it).
        std::function<void(const QString& title, const QString& body)> fallbackNotice;
    };
    AwayControl(horavel::Stage& stage, RemoteControl& remote, Ways ways, QObject* parent);

    // After every run of ticks.
    void afterTicks();
    // `horavel --count-away`.
    host::RemoteReply countAway();

  private Q_SLOTS:
    void actionInvoked(uint notification, const QString& action);
    void notificationClosed(uint notification, uint reason);

  private:
    std::int64_t now() override;
    std::int64_t bootNow() override;
    std::optional<std::int64_t> thresholdMs() override;
    horavel::Data* store() override;
    void ask() override;
    bool pauseAsOf(std::int64_t at) override;
    bool resume() override;
    void change(const std::function<void(horavel::Data&)>& change) override;
    void tell(const host::AwayWatch::Absence& absence) override;
    void withdraw(const host::AwayWatch::Absence& absence) override;
    void noSource() override;
    std::string countedText(const std::vector<host::AwayWatch::Counted>& counted) const;

    horavel::Stage& m_stage;
    RemoteControl& m_remote;
    Ways m_ways;
    std::int64_t m_lastNow = 0; // what now() last read
    SessionWatch m_session;
    host::AwaySettingFile m_setting;
    host::AwayWatch m_watch;
    bool m_timing = false;
    bool m_listening = false;   // to the notification service's signals
    QHash<uint, int> m_notices; // notification id -> absence id
};

} // namespace horavel::host
