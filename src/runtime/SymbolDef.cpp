/*
 * Collects a symbol's frames, then finalize() folds their removals and placements into one display
 * list per frame, whose entries point into the frames themselves.
 */
#include "SymbolDef.h"

namespace horavel {

Placement placement(int depth, PlacementContent content, Text name, double x, double y, double alpha)
{
    Placement p;
    p.depth = depth;
    p.content = std::move(content);
    p.name = std::move(name);
    p.x = x;
    p.y = y;
    p.alpha = alpha;
    return p;
}

Frame& SymbolDef::frame(int number)
{
    // Asking for frame 5 of 2 adds empty frames 3 to 5; growing can invalidate references returned
    // earlier.
    if (static_cast<int>(m_frames.size()) < number)
        m_frames.resize(number);
    return m_frames[number - 1];
}

int SymbolDef::frameOfLabel(const std::string& label) const
{
    const auto it = m_labels.find(label);
    return it == m_labels.end() ? 0 : it->second;
}

void SymbolDef::finalize()
{
    if (m_frames.empty())
        m_frames.resize(1);
    m_lists.clear();
    std::map<int, const Placement*> list;
    for (const Frame& f : m_frames) {
        // Removals go first, so a frame can clear a depth and fill it again.
        for (int depth : f.remove)
            list.erase(depth);
        for (const Placement& p : f.place)
            list[p.depth] = &p;
        // Copied as it stands: a placement carries into later frames until removed or replaced.
        m_lists.push_back(list);
    }
    const Frame& first = m_frames.front();
    m_pictureOnly = m_frames.size() == 1 && !first.script && first.sounds.empty() && !first.place.empty();
    for (const Placement& p : first.place)
        if (!std::holds_alternative<PictureRef>(p.content) || !p.name.empty() || p.alpha != 100 ||
            p.clipDepth)
            m_pictureOnly = false;
}

} // namespace horavel
