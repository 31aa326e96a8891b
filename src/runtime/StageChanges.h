#pragma once
// Whether a tick changed anything a user could meet: what the stage shows, plays or
// sends, or which clips it calls on. The stage may rest between ticks only after a
// tick that changed none of it, while nothing has changed since.
#include <functional>
#include <memory>
#include <vector>

namespace horavel {

class Clip;

class ChangeRecord {
  public:
    // Something shown, played, sent or listened to changed.
    void note() { ++m_changes; }
    // Where the record stands as a tick starts, for tickEnds to compare with.
    long tickStarts() const { return m_changes; }
    void tickEnds(long atStart)
    {
        m_lastTickQuiet = m_changes == atStart;
        m_atTickEnd = m_changes;
    }
    // An event changes state that only the next tick acts on: no rest before it.
    void eventArrived() { m_lastTickQuiet = false; }
    // The last tick changed nothing, and nothing has changed since.
    bool quiet() const { return m_lastTickQuiet && m_changes == m_atTickEnd; }

  private:
    long m_changes = 0;
    long m_atTickEnd = 0;
    bool m_lastTickQuiet = false;
};

// Clips the stage calls on (each tick, or at pointer events), held weakly in the order
// they started listening. One that starts listening is a change: the next pass has work
// the last one had not.
class ClipList {
  public:
    explicit ClipList(ChangeRecord& changes) : m_changes(changes) {}
    void add(Clip& clip);
    // Calls `fn` on those listed when the pass starts that are still on the stage; those
    // that were removed are dropped afterwards, and the list is only combed again when
    // the pass met one.
    void forEachLive(const std::function<void(Clip&)>& fn);
    // To read, removed ones included.
    const std::vector<std::weak_ptr<Clip>>& clips() const { return m_clips; }
    // `clip` is called on first from now on.
    void moveToFront(const Clip& clip);

  private:
    ChangeRecord& m_changes;
    std::vector<std::weak_ptr<Clip>> m_clips;
};

} // namespace horavel
