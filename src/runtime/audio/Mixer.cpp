/*
 * Sums the playing voices in int accumulators and clips the result to 16 bits; mix() advances each
 * voice and drops it once it ends.
 */
#include "Mixer.h"

#include <algorithm>

namespace horavel {

void Mixer::start(PcmRef sound)
{
    if (!sound || sound->frames() == 0)
        return;
    m_voices.push_back({std::move(sound), 0});
}

std::size_t Mixer::voices() const
{
    return m_voices.size();
}

void Mixer::clear()
{
    m_voices.clear();
}

void Mixer::mix(std::int16_t* out, std::size_t frames)
{
    std::vector<int> acc(frames * kChannels, 0);
    for (Voice& v : m_voices) {
        const Pcm& s = *v.sound;
        // Finished voices were dropped by the previous mix(), so this subtraction cannot wrap.
        const std::size_t n = std::min(frames, s.frames() - v.frame);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t src = (v.frame + i) * s.channels;
            const int left = s.samples[src];
            const int right = s.channels > 1 ? s.samples[src + 1] : left;
            acc[i * 2] += left;
            acc[i * 2 + 1] += right;
        }
        v.frame += n;
    }
    std::erase_if(m_voices, [](const Voice& v) { return v.frame >= v.sound->frames(); });
    // Clipped only once the voices are summed: 30000 + 10000 - 10000 stays 30000, not 22767.
    for (std::size_t i = 0; i < acc.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
}

} // namespace horavel
