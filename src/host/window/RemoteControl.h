#pragma once
// What later starts in the same folder ask of this Horavel (`horavel --pause`, ...):
// the window brought forward, a button of the tracking screen pressed as a click or a
// screen reader presses it, a total corrected. Each is answered once it is done, with
// the asker's exit status and what it is to print.
#include "InstanceLock.h"
#include "RemoteCommand.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace horavel {
class Data;
class DisplayObject;
class Stage;
} // namespace horavel

namespace horavel::host {

class RemoteControl final : public QObject {
  public:
    // Hands `event` to the stage as input is handed to it; false when it cannot take
    // input now (a modal dialog is open, or a tick is running).
    using Deliver = std::function<bool(const std::function<void(horavel::Stage&)>& event)>;

    RemoteControl(horavel::Stage& stage, Deliver deliver, std::function<void()> bringBack, QObject* parent);

    void take(std::unique_ptr<InstanceLock::Request> request);

    // Why the last save of data.tlg failed; nothing when what the store holds is on disk.
    // Until set, every save counts as done.
    using SaveFailure = std::function<std::optional<std::string>()>;
    void setSaveFailure(SaveFailure failure) { m_saveFailure = std::move(failure); }

    // What answers --count-away (the watch of time away); until set, nothing waits.
    void setCountAway(std::function<host::RemoteReply()> countAway) { m_countAway = std::move(countAway); }

    // For the watch of time away: Pause, Start/Resume or Stop pressed on the tracking
    // screen as a click presses it, the running stretch first ended at `at` (the stage's
    // clock) if given; false when it cannot be pressed now (nothing is changed then).
    bool pressNow(host::RemoteRequest::Verb verb, std::optional<std::int64_t> at);
    // Whether the tracking screen shows (its buttons may still be on their way in).
    bool trackingShown() const;
    // A change to the store made as input makes one; where `change` says it changed
    // something, saved and shown. False when the stage cannot take input now.
    bool changeStore(const std::function<bool(horavel::Data&)>& change);

    // How long a pressed button may take to act before the asker is told it did not.
    static constexpr std::chrono::seconds kActWait{10};

  private:
    struct Waiting {
        std::unique_ptr<InstanceLock::Request> request;
        host::RemoteRequest::Verb verb;
        std::chrono::steady_clock::time_point deadline;
    };
    host::RemoteReply press(const host::RemoteRequest& request, bool& acting);
    // The button of `verb` on the tracking screen, where offered now.
    std::shared_ptr<horavel::DisplayObject> offered(host::RemoteRequest::Verb verb) const;
    // Presses it as Space does; false, and any stretch's end forgotten, when it cannot.
    bool pressOffered(horavel::DisplayObject& button);
    host::RemoteReply adjust(const host::RemoteRequest& request);
    // Answers what has been done, or has waited too long.
    void checkWaiting();
    horavel::Data* store() const;

    horavel::Stage& m_stage;
    Deliver m_deliver;
    std::function<void()> m_bringBack;
    SaveFailure m_saveFailure;
    std::function<host::RemoteReply()> m_countAway;
    std::vector<Waiting> m_waiting;
    QTimer m_check;
};

} // namespace horavel::host
