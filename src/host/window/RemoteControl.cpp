/*
 * Turns the request lines of later starts into button presses and store changes, and sends each
 * asker an exit status and a text. take() decodes a line and answers at once, except for a press
 * the stage accepted: that one waits in m_waiting until checkWaiting(), run by a timer, finds the
 * store in the wanted state or the deadline passed. Presses and store changes go through
 * m_deliver, which can decline them. pressNow() and changeStore() give callers inside the process
 * the same paths, with a bool instead of a reply.
 */
#include "RemoteControl.h"

#include "DataFileReport.h"
#include "InterfaceAccess.h"
#include "ProjectCorrection.h"
#include "Stage.h"

namespace horavel::host {

namespace {

using host::RemoteReply;
using host::RemoteRequest;
using Verb = RemoteRequest::Verb;

// How often a pressed button is looked at until it has acted: about a tick.
constexpr int kCheckMs = 40;

RemoteReply refused(int status, const std::string& line)
{
    return {status, line + "\n"};
}

const char* stateOf(const horavel::Data& data)
{
    // Running is tested first, so the paused flag only matters for a project that is not stopped.
    return !data.isRunning() ? "stopped" : data.isPaused() ? "paused" : "running";
}

// The project's state and totals, as the terminal is to show them.
std::string stateLine(const horavel::Data& data)
{
    const int j = data.getSelectedProject();
    std::string line(1, '\'');
    line += host::terminalText(data.getName(j));
    line += "': ";
    line += stateOf(data);
    line += ", running total ";
    line += host::terminalText(data.getRuntime(j, horavel::DurationForm::Colons));
    line += ", paused total ";
    line += host::terminalText(data.getPaused(j, horavel::DurationForm::Colons));
    line += '\n';
    return line;
}

// Judges a press by the store's state rather than by the button. A verb outside these three has no
// state to wait for and counts as done.
bool hasActed(const horavel::Data& data, Verb verb)
{
    switch (verb) {
    case Verb::Pause:
        return data.isPaused();
    case Verb::Resume:
        return data.isRunning() && !data.isPaused();
    case Verb::Stop:
        return !data.isRunning();
    default:
        return true;
    }
}

} // namespace

RemoteControl::RemoteControl(horavel::Stage& stage, Deliver deliver, std::function<void()> bringBack,
                             QObject* parent)
    : QObject(parent), m_stage(stage), m_deliver(std::move(deliver)), m_bringBack(std::move(bringBack))
{
    // Only the interval is set here; the timer runs while a pressed button is being waited for.
    m_check.setInterval(kCheckMs);
    connect(&m_check, &QTimer::timeout, this, [this] { checkWaiting(); });
}

horavel::Data* RemoteControl::store() const
{
    return horavel::app::storeOf(m_stage);
}

void RemoteControl::take(std::unique_ptr<InstanceLock::Request> request)
{
    // Compared as the raw line before any decoding, and answered with the lock's own word rather
    // than an encoded reply.
    if (request->line() == InstanceLock::kShowRequest) {
        if (m_bringBack)
            m_bringBack();
        request->answer(InstanceLock::kShown);
        return;
    }
    const std::optional<RemoteRequest> asked = host::decodeRequest(request->line());
    if (!asked) {
        request->answer(host::encodeReply(refused(2, "this Horavel does not know that request")));
        return;
    }
    if (asked->verb == Verb::Adjust) {
        request->answer(host::encodeReply(adjust(*asked)));
        return;
    }
    if (asked->verb == Verb::CountAway) {
        request->answer(host::encodeReply(
            m_countAway ? m_countAway()
                        : refused(host::kNothingAwayStatus, "no time away waits to be counted")));
        return;
    }
    // Tells a final reply from a press still to take effect: when press() sets it, the reply
    // returned is empty and is dropped.
    bool acting = false;
    const RemoteReply reply = press(*asked, acting);
    if (!acting) {
        request->answer(host::encodeReply(reply));
        return;
    }
    // Each request gets its own deadline from the moment of its press, so several can wait
    // together. Starting the timer while it runs only begins its 40 ms interval anew.
    m_waiting.push_back({std::move(request), asked->verb, std::chrono::steady_clock::now() + kActWait});
    m_check.start();
}

RemoteReply RemoteControl::press(const RemoteRequest& request, bool& acting)
{
    horavel::Data* data = store();
    if (!data || !trackingShown())
        return refused(host::kNoProjectStatus, "no project is open: Horavel shows its list of projects");
    const auto button = offered(request.verb);
    if (!button) {
        const char* name = request.verb == Verb::Pause  ? "Pause"
                           : request.verb == Verb::Stop ? "Stop"
                                                        : "Start";
        return {host::kNotOfferedStatus, std::string(name) + " is not offered now; " + stateLine(*data)};
    }
    // The request says how long ago, and this turns it into the stage's clock: at a clock of
    // 600000 ms, 120000 ms ago becomes 480000. If the stretch began at 300000 and the time is
    // refused, the message gives the clock time of 300000 ms ago as the earliest limit.
    if (request.atAgoMs) {
        const std::int64_t now = m_stage.getTimer();
        const std::int64_t at = now - *request.atAgoMs;
        // An offered button is not enough here: a stopped or paused project has no running stretch
        // to cut short.
        if (!data->isRunning() || data->isPaused())
            return {host::kOutsideStretchStatus,
                    std::string("there is no running time to end earlier; ") + stateLine(*data)};
        if (!data->endStretchAt(at))
            return refused(host::kOutsideStretchStatus, "TIME must lie within the running stretch, between " +
                                                            host::clockTimeAgo(now - data->stretchStart()) +
                                                            " (the last Start or Resume) and now");
    }
    // pressOffered() has already dropped any stretch end set above, so a refusal leaves none
    // behind to shorten a later stretch.
    if (!pressOffered(*button))
        return {host::kNotOfferedStatus,
                "the button cannot be pressed now (a dialog may be open); " + stateLine(*data)};
    acting = true;
    return {};
}

// Both flags are needed: `delivered` says that the stage took the event, `pressed` that the button
// accepted it. The lambda writes to a local, so m_deliver must run it before returning.
bool RemoteControl::pressOffered(horavel::DisplayObject& button)
{
    bool pressed = false;
    const bool delivered = m_deliver([&](horavel::Stage& stage) { pressed = stage.accessPress(button); });
    if (delivered && pressed)
        return true;
    // The stretch's end was for this press alone.
    if (horavel::Data* data = store())
        data->forgetStretchEnd();
    return false;
}

std::shared_ptr<horavel::DisplayObject> RemoteControl::offered(Verb verb) const
{
    using horavel::app::TrackingPress;
    // Every verb but Pause and Stop maps to the Start button, so Resume presses Start too.
    return horavel::app::offeredButton(m_stage, verb == Verb::Pause  ? TrackingPress::Pause
                                                : verb == Verb::Stop ? TrackingPress::Stop
                                                                     : TrackingPress::Start);
}

bool RemoteControl::trackingShown() const
{
    return horavel::app::trackingShown(m_stage);
}

bool RemoteControl::pressNow(Verb verb, std::optional<std::int64_t> at)
{
    horavel::Data* data = store();
    if (!data || !trackingShown())
        return false;
    // The button is looked up before the stretch is ended, so a button that is not offered leaves
    // the stretch untouched.
    const auto button = offered(verb);
    if (!button || (at && !data->endStretchAt(*at)))
        return false;
    return pressOffered(*button);
}

// True means that `change` was run, not that it changed something: when it returns false the flush
// and the redraw are skipped, but the result is still true. A caller who needs the outcome must
// carry it out of the lambda, as adjust() does.
bool RemoteControl::changeStore(const std::function<bool(horavel::Data&)>& change)
{
    horavel::Data* data = store();
    if (!data)
        return false;
    return m_deliver([&](horavel::Stage& stage) {
        if (!change(*data))
            return;
        data->flush();
        // Shown at once: the totals of the open project, or the list when it can show
        // the store again now.
        horavel::app::showStoreAgain(stage);
    });
}

RemoteReply RemoteControl::adjust(const RemoteRequest& request)
{
    horavel::Data* data = store();
    if (!data)
        return refused(host::kNoAnswerStatus, "Horavel is still starting: try again");
    // Filled in by the lambda and read only once the delivery is known to have happened. A
    // correction that correctTotal() turns down is still delivered, and its own status and text
    // reach the asker.
    host::Correction done;
    const bool delivered = changeStore([&](horavel::Data& d) {
        done = host::correctTotal(d, request.project, request.deltaMs, request.pausedTotal);
        return done.status == 0;
    });
    if (!delivered)
        return refused(host::kNoAnswerStatus,
                       "Horavel cannot take the change now (a dialog may be open); nothing changed");
    // Done only once it is on disk: otherwise the window keeps it, and tries again as it
    // does with every save that failed.
    if (done.status == 0 && m_saveFailure)
        if (const std::optional<std::string> why = m_saveFailure())
            return refused(host::kUnreadableStatus, done.text + "data.tlg cannot be written: " + *why +
                                                        "; Horavel keeps the change and saves it as soon as "
                                                        "it can");
    return {done.status, done.text};
}

void RemoteControl::checkWaiting()
{
    const horavel::Data* data = store();
    const auto now = std::chrono::steady_clock::now();
    // The buttons stay deaf until the status indicator has shown the new state: the
    // answer waits for that too, so that the next command finds them offered.
    const bool settled = horavel::app::anyTrackingButtonOffered(m_stage);
    // Success is tested before the deadline, so a button that acted just as time ran out still
    // counts. Each request is answered once and leaves the list in the same step.
    std::erase_if(m_waiting, [&](Waiting& w) {
        if (data && hasActed(*data, w.verb) && settled) {
            w.request->answer(host::encodeReply({0, stateLine(*data)}));
            return true;
        }
        if (now < w.deadline)
            return false;
        // Only the waiting ends here: the press is not taken back, and the button may still act
        // later.
        w.request->answer(host::encodeReply(
            refused(host::kNoAnswerStatus, "the button was pressed but did not act in time")));
        return true;
    });
    if (m_waiting.empty())
        m_check.stop();
}

} // namespace horavel::host
