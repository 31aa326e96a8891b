#include "Header.h"

#include "Stage.h"
#include "easing/Type3Out.h"
#include "screens/Interface.h"

#include <algorithm>
#include <cmath>

namespace horavel::ui {

void Header::enter()
{
    Data* data = store(*this);
    if (!data)
        return;
    const int j = data->getSelectedProject();
    setVariable(u"project", data->getName(j));
    // The started text's blank between hour and minute becomes a colon.
    const Text when = data->getStarted(j);
    Text parts[3];
    int part = 0;
    for (char16_t c : when) {
        if (c == u' ' && part < 2)
            ++part;
        else
            parts[part].push_back(c);
    }
    setVariable(u"started_on", u"Started on " + parts[0] + u" " + parts[1] + u":" + parts[2]);
    // The totals show with their colons until they first count.
    setVariable(u"total", data->getRuntime(j, DurationForm::Colons));
    setVariable(u"paused", data->getPaused(j, DurationForm::Colons));
    // The header fades in.
    tween<Easing::Type3Out>(*this, shared_from_this(), Easing::Property::_alpha, 0, 100, kFadeInTicks);
}

void Header::showTotalsAgain()
{
    Data* data = store(*this);
    if (!data)
        return;
    const int j = data->getSelectedProject();
    prev_total = data->getRuntime(j, DurationForm::Colons);
    prev_paused = data->getPaused(j, DurationForm::Colons);
    setVariable(u"total", prev_total);
    setVariable(u"paused", prev_paused);
}

AccessInfo Header::describeItem(int item) const
{
    const Data* data = store(*this);
    if (!data || item < 0 || item >= kLabels)
        return {};
    // Only the text asked for: while a screen reader listens, every frame asks.
    const int j = data->getSelectedProject();
    switch (item) {
    case 0:
        return {AccessRole::Label, data->getName(j)};
    case 1:
        return {AccessRole::Label, u"Started on " + Data::startedWithColon(data->getStarted(j))};
    case 2:
        return {AccessRole::Label, u"Total " + data->getRuntime(j, DurationForm::Colons)};
    default:
        return {AccessRole::Label, u"Paused " + data->getPaused(j, DurationForm::Colons)};
    }
}

void Header::onEnterFrame()
{
    Data* data = store(*this);
    if (!data)
        return;
    const int j = data->getSelectedProject();
    // Ticks since each total last changed; -1 once a stopped total needs nothing more.
    if (t1 > -1)
        ++t1;
    if (t2 > -1)
        ++t2;
    // The running total: colons blink while it counts.
    if (data->isRunning() && !data->isPaused()) {
        if (t1 == kColonsOffTick)
            setVariable(u"total", data->getRuntime(j));
        const Text now = data->getRuntime(j, DurationForm::Colons);
        if (now != prev_total) {
            setVariable(u"total", now);
            prev_total = now;
            t1 = 0;
        }
        if (++tf == kSaveEveryTicks) {
            data->flush();
            tf = 0;
        }
    } else if (t1 < kColonsOffTick) {
        t1 = -1;
    } else if (t1 == kColonsBackTick) {
        prev_total = data->getRuntime(j, DurationForm::Colons);
        setVariable(u"total", prev_total);
    }
    // The paused total likewise.
    if (data->isPaused()) {
        if (t2 == kColonsOffTick)
            setVariable(u"paused", data->getPaused(j));
        const Text now = data->getPaused(j, DurationForm::Colons);
        if (now != prev_paused) {
            setVariable(u"paused", now);
            prev_paused = now;
            t2 = 0;
        }
        if (++tf == kSaveEveryTicks) {
            data->flush();
            tf = 0;
        }
    } else if (t2 < kColonsOffTick) {
        t2 = -1;
    } else if (t2 == kColonsBackTick) {
        prev_paused = data->getPaused(j, DurationForm::Colons);
        setVariable(u"paused", prev_paused);
    }
}

bool Header::restsOnTick() const
{
    // A counter below kColonsBackTick may still reach it and show the stopped total
    // again; counting on past it, or waiting at -1, changes nothing anyone sees.
    auto showsAgainSoon = [](int t) { return t >= 0 && t < kColonsBackTick; };
    const Data* data = store(*this);
    if (data && data->isRunning())
        return false;
    return !showsAgainSoon(t1) && !showsAgainSoon(t2);
}

long Header::restsUntilTick(long now) const
{
    const Data* data = store(*this);
    if (!data || !data->isRunning())
        return Clip::restsUntilTick(now);
    // Of the two counters, the counting total's (t1 running, t2 paused) goes to its
    // colons-off tick and on; the other's, if it gets past the colons-off tick, shows
    // its total again at the colons-back tick, and otherwise drops quietly to -1.
    const bool paused = data->isPaused();
    const int counting = paused ? t2 : t1;
    const int other = paused ? t1 : t2;
    long until = now + (kSaveEveryTicks - tf);
    if (counting >= 0 && counting < kColonsOffTick)
        until = std::min(until, now + (kColonsOffTick - counting));
    if (other >= kColonsOffTick - 1 && other < kColonsBackTick)
        until = std::min(until, now + (kColonsBackTick - other));
    // The counting total shows whole seconds of the millisecond clock. The ticks come
    // 1000 / 24 ms apart, or a little later: waking one tick before the one that may
    // reach the next second is never late.
    const int j = data->getSelectedProject();
    const double total = paused ? data->pausedTotal(j) : data->runtimeTotal(j);
    const double toNextSecond = 1000.0 - std::fmod(total, 1000.0);
    if (!(toNextSecond > 0 && toNextSecond <= 1000.0))
        return now + 1;
    const auto ticks = static_cast<long>(std::floor(toNextSecond * Stage::kTicksPerSecond / 1000.0)) - 1;
    until = std::min(until, now + std::max(1L, ticks));
    return until;
}

} // namespace horavel::ui
