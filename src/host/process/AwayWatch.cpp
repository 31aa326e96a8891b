#include "AwayWatch.h"

#include "Data.h"

#include <algorithm>

namespace horavel::host {

namespace {

// Two readings of the session's quiet that differ by less than this are the same quiet:
// its clock and the store's are read at slightly different moments.
constexpr std::int64_t kInputSlackMs = 500;
// A Pause pressed for an absence acts within a second or so; after this long it is
// taken for refused, and tried again.
constexpr std::int64_t kPauseWaitMs = 10'000;

} // namespace

AwayWatch::AwayWatch(Host& host) : m_host(host)
{
}

std::optional<std::int64_t> AwayWatch::threshold(std::int64_t now)
{
    if (!m_haveThreshold || now - m_thresholdReadAt >= kSettingCheckMs) {
        m_threshold = m_host.thresholdMs();
        m_thresholdReadAt = now;
        m_haveThreshold = true;
    }
    return m_threshold;
}

void AwayWatch::afterTicks()
{
    const std::int64_t now = m_host.now();
    const std::int64_t lead = m_host.bootNow() - now;
    const std::int64_t before = m_lastNow;
    m_lastNow = now;
    const bool wasAsleep = m_lead && lead - *m_lead >= kSleepAtLeastMs;
    const std::int64_t gap = m_lead ? lead - *m_lead : 0;
    m_lead = lead;
    Data* data = m_host.store();
    if (!data)
        return;
    if (wasAsleep)
        slept(gap, m_sleptAt.value_or(before));
    m_sleptAt.reset();

    const bool running = data->isRunning() && !data->isPaused();
    switch (m_state) {
    case State::Off:
        if (running && threshold(now))
            startWatching(now);
        break;
    case State::Watching:
        if (!running || !threshold(now)) {
            m_state = State::Off;
            m_pendingSlept = 0;
            break;
        }
        break;
    case State::Pausing:
        if (!stillTheAbsentProject(*data) || !data->isRunning()) {
            // The user stopped it, or opened another, before the pause acted: the time
            // away went with the stop, and there is nothing to give back.
            m_state = State::Off;
        } else if (data->isPaused()) {
            m_state = State::Away;
            m_nextAsk = now;
        } else if (now - m_pauseAskedAt >= kPauseWaitMs) {
            data->forgetStretchEnd();
            m_state = State::Watching;
            m_nextAsk = now;
        }
        break;
    case State::Away:
        // The user resumed, stopped or went to another project: they are back.
        if (!stillTheAbsentProject(*data) || !data->isRunning() || !data->isPaused())
            comeBack(now);
        break;
    }
    if ((m_state == State::Watching || m_state == State::Away) && !m_asking && now >= m_nextAsk) {
        m_asking = true;
        m_host.ask();
    }
}

void AwayWatch::startWatching(std::int64_t now)
{
    m_state = State::Watching;
    // At once: the threshold may have been set while the user was already away.
    m_nextAsk = now;
}

void AwayWatch::read(const Reading& reading)
{
    m_asking = false;
    const std::int64_t now = m_host.now();
    Data* data = m_host.store();
    if (!data)
        return;
    if (reading.locked) {
        if (m_lockedAt < 0)
            m_lockedAt = now;
    } else {
        m_lockedAt = -1;
    }
    const std::int64_t threshold = m_threshold.value_or(0);
    if (!reading.answered) {
        if (!m_toldNoSource) {
            m_toldNoSource = true;
            m_host.noSource();
        }
        // Nobody can tell when the user comes back: the machine woke, so they have.
        if (m_state == State::Away)
            comeBack(now);
        else if (m_state == State::Watching && m_pendingSlept > 0)
            leave(m_sleepLeft, now);
        m_nextAsk = now + std::max(threshold, kBackCheckMs);
        return;
    }
    // When the current quiet began: the last input, or the lock.
    const std::optional<std::int64_t> quietSince = reading.idleMs   ? std::optional(now - *reading.idleMs)
                                                   : reading.locked ? std::optional(m_lockedAt)
                                                                    : std::nullopt;
    switch (m_state) {
    case State::Watching:
        if (m_pendingSlept > 0)
            leave(std::min(m_sleepLeft, quietSince.value_or(m_sleepLeft)), now);
        else if (reading.locked || (reading.idleMs && *reading.idleMs >= threshold))
            leave(*quietSince, now);
        else
            // No sooner than the threshold can be reached.
            m_nextAsk = now + std::max(kBackCheckMs, threshold - reading.idleMs.value_or(0));
        break;
    case State::Away: {
        // Back: unlocked, with input since the quiet began (or nothing telling input).
        const bool back = !reading.locked && (!quietSince || *quietSince > m_quietSince + kInputSlackMs);
        if (back)
            comeBack(quietSince.value_or(now));
        else
            m_nextAsk = now + kBackCheckMs;
        break;
    }
    default:
        break;
    }
}

void AwayWatch::lockChanged(bool locked)
{
    const std::int64_t now = m_host.now();
    if (locked && m_lockedAt < 0)
        m_lockedAt = now;
    if (!locked)
        m_lockedAt = -1;
    if ((m_state == State::Watching || m_state == State::Away) && !m_asking) {
        m_asking = true;
        m_host.ask();
    }
}

void AwayWatch::sleeping()
{
    m_sleptAt = m_host.now();
}

void AwayWatch::slept(std::int64_t gap, std::int64_t before)
{
    Data* data = m_host.store();
    // Away detection off: the totals stay as the clock left them.
    if (!data || !threshold(m_host.now()))
        return;
    const auto addToPaused = [this, gap](int j) {
        m_host.change([j, gap](Data& d) { d.adjustTotal(j, gap, true); });
    };
    switch (m_state) {
    case State::Off:
        // A project running without a watch yet (the threshold was read just now).
        if (!data->isRunning() || data->isPaused())
            return;
        m_state = State::Watching;
        [[fallthrough]];
    case State::Watching:
        // Kept in the paused total at once, whatever comes of the pause.
        addToPaused(data->getSelectedProject());
        if (m_pendingSlept == 0)
            m_sleepLeft = before;
        m_pendingSlept += gap;
        // The session tells whether the user left earlier, and whether they are back.
        m_nextAsk = m_host.now();
        break;
    case State::Pausing:
    case State::Away:
        addToPaused(m_absence.project);
        m_absence.sleptMs += gap;
        break;
    }
}

void AwayWatch::leave(std::int64_t left, std::int64_t now)
{
    Data& data = *m_host.store();
    const int j = data.getSelectedProject();
    // Not before the running stretch began: earlier time was not counted as running.
    left = std::clamp(left, data.stretchStart(), now);
    m_absence = Absence{};
    m_absence.project = j;
    m_absence.name = data.getName(j);
    m_absence.sleptMs = m_pendingSlept;
    m_left = left;
    m_quietSince = left;
    if (!m_host.pauseAsOf(left)) {
        // Tried again at the next reading; time asleep stays pending for it.
        m_nextAsk = now + kBackCheckMs;
        return;
    }
    m_pendingSlept = 0;
    m_pauseAskedAt = now;
    m_state = State::Pausing;
}

void AwayWatch::comeBack(std::int64_t at)
{
    const std::int64_t now = m_host.now();
    at = std::clamp(at, m_left, now);
    m_absence.id = m_nextId++;
    m_absence.awayMs = at - m_left + m_absence.sleptMs;
    m_absence.backAgoMs = now - at;
    m_state = State::Off;
    m_told.push_back(m_absence);
    m_host.tell(m_absence);
}

bool AwayWatch::stillTheAbsentProject(const Data& data) const
{
    return data.getSelectedProject() == m_absence.project &&
           data.getName(m_absence.project) == m_absence.name;
}

int AwayWatch::findProject(const Data& data, const Absence& absence) const
{
    if (data.getName(absence.project) == absence.name)
        return absence.project;
    // Deleting a project above it moved it up; a name held by several is no guide.
    int found = -1;
    for (int j = 0; j < data.getNumberOfProjects(); ++j) {
        if (data.getName(j) != absence.name)
            continue;
        if (found >= 0)
            return -1;
        found = j;
    }
    return found;
}

std::vector<AwayWatch::Counted> AwayWatch::countAsWork(int id)
{
    std::vector<Counted> done;
    Data* data = m_host.store();
    if (!data)
        return done;
    std::erase_if(m_told, [&](const Absence& absence) {
        if (id != 0 && absence.id != id)
            return false;
        Counted counted{absence};
        const int j = findProject(*data, absence);
        if (j >= 0) {
            m_host.change([&](Data& d) { counted.movedMs = d.movePausedToRunning(j, absence.awayMs); });
            if (data->getSelectedProject() == j && data->isRunning() && data->isPaused())
                counted.resumed = m_host.resume();
        }
        m_host.withdraw(absence);
        done.push_back(std::move(counted));
        return true;
    });
    return done;
}

} // namespace horavel::host
