/*
 * Keeps weak lists of clips and held frames, noting each addition in the shared record so the
 * stage cannot rest before acting on it.
 */
#include "StageChanges.h"

#include "Clip.h"

#include <algorithm>

namespace horavel {

void ClipList::add(Clip& clip)
{
    m_changes.note();
    m_clips.push_back(std::static_pointer_cast<Clip>(clip.shared_from_this()));
}

void ClipList::forEachLive(const std::function<void(Clip&)>& fn)
{
    // A clip added while the pass runs waits for the next one.
    const std::size_t count = m_clips.size();
    bool sawRemoved = false;
    // By index, since fn may add clips and reallocate the vector; the lock keeps each clip alive
    // through its call.
    for (std::size_t i = 0; i < count && i < m_clips.size(); ++i) {
        std::shared_ptr<Clip> clip = m_clips[i].lock();
        if (clip && !clip->isRemoved())
            fn(*clip);
        else
            sawRemoved = true;
    }
    if (sawRemoved)
        std::erase_if(m_clips, [](const std::weak_ptr<Clip>& w) {
            const auto c = w.lock();
            return !c || c->isRemoved();
        });
}

void ClipList::moveToFront(const Clip& clip)
{
    const auto at = std::find_if(m_clips.begin(), m_clips.end(),
                                 [&](const std::weak_ptr<Clip>& c) { return c.lock().get() == &clip; });
    // Moving C in A, B, C gives C, A, B; an unlisted clip changes nothing.
    if (at != m_clips.end())
        std::rotate(m_clips.begin(), at, at + 1);
}

void HeldFrames::hold(Clip& clip, int frame)
{
    m_changes.note();
    m_held.push_back({std::static_pointer_cast<Clip>(clip.shared_from_this()), frame});
}

void HeldFrames::runAll()
{
    // Emptied before any script runs, so one that holds another frame cannot disturb this loop.
    std::vector<Held> held;
    held.swap(m_held);
    for (const Held& h : held)
        if (const auto clip = h.clip.lock(); clip && !clip->isRemoved())
            clip->runFrame(h.frame);
}

} // namespace horavel
