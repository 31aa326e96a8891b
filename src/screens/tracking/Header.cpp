#include "Header.h"

#include "easing/Type3Out.h"
#include "screens/Interface.h"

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
    tween<Easing::Type3Out>(*this, shared_from_this(), Easing::Property::_alpha, 0, 100, 14);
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

} // namespace horavel::ui
