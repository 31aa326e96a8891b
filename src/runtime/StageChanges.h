#pragma once
// Whether a tick changed anything a user could meet: what the stage shows, plays or
// sends, or which clips it calls on. The stage may rest between ticks only after a
// tick that changed none of it, while nothing has changed since.
//
// Each such change goes through an object that notes it on its way: the damage
// (StageDamage), the sound output and the host's channel (StageOutlets), the lists of
// clips the stage calls on (ClipList) and the frames held until the per-tick handlers
// are done (HeldFrames). The stage reaches what they hold only through them, so a new
// kind of change cannot forget to be noted.
#include "StagePorts.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

// What leaves the stage: sounds played and what goes to the host.
class StageOutlets {
  public:
    StageOutlets(ChangeRecord& changes, HostChannel& host, SoundSink& sounds)
        : m_changes(changes), m_host(host), m_sounds(sounds)
    {
    }
    void play(const std::string& linkageName)
    {
        m_changes.note();
        m_sounds.play(linkageName);
    }
    void sendCommand(const Text& command, const Text& argument)
    {
        m_changes.note();
        m_host.sendCommand(command, argument);
    }
    void sendPayload(std::string_view bytes)
    {
        m_changes.note();
        m_host.sendPayload(bytes);
    }

  private:
    ChangeRecord& m_changes;
    HostChannel& m_host;
    SoundSink& m_sounds;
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

// Frames a jump reached while the per-tick handlers ran, whose scripts and sounds wait
// until the handlers are all done, still in the same tick. Holding one is a change even
// when the jump placed nothing new: its script is still to run.
class HeldFrames {
  public:
    explicit HeldFrames(ChangeRecord& changes) : m_changes(changes) {}
    void hold(Clip& clip, int frame);
    bool empty() const { return m_held.empty(); }
    // Runs them in the order of the jumps; a script that jumps again runs that frame's
    // at once.
    void runAll();

  private:
    struct Held {
        std::weak_ptr<Clip> clip;
        int frame;
    };
    ChangeRecord& m_changes;
    std::vector<Held> m_held;
};

} // namespace horavel
