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
#include <vector>

namespace horavel {
class Data;
class Stage;
} // namespace horavel

class RemoteControl final : public QObject {
  public:
    // Hands `event` to the stage as input is handed to it; false when it cannot take
    // input now (a modal dialog is open, or a tick is running).
    using Deliver = std::function<bool(const std::function<void(horavel::Stage&)>& event)>;

    RemoteControl(horavel::Stage& stage, Deliver deliver, std::function<void()> bringBack, QObject* parent);

    void take(std::unique_ptr<InstanceLock::Request> request);

    // How long a pressed button may take to act before the asker is told it did not.
    static constexpr std::chrono::seconds kActWait{10};

  private:
    struct Waiting {
        std::unique_ptr<InstanceLock::Request> request;
        horavel::RemoteRequest::Verb verb;
        std::chrono::steady_clock::time_point deadline;
    };
    horavel::RemoteReply press(const horavel::RemoteRequest& request, bool& acting);
    horavel::RemoteReply adjust(const horavel::RemoteRequest& request);
    // Answers what has been done, or has waited too long.
    void checkWaiting();
    horavel::Data* store() const;

    horavel::Stage& m_stage;
    Deliver m_deliver;
    std::function<void()> m_bringBack;
    std::vector<Waiting> m_waiting;
    QTimer m_check;
};
