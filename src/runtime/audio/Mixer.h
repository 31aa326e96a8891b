#pragma once
// Mixes one-shot sounds into one 16-bit stereo stream at 22,050 Hz. Overlapping
// starts simply add up (with clipping to the sample range); a finished voice is dropped.
// Used on the GUI thread only: the output pushes mixed frames from a timer there.
#include "Pcm.h"

#include <vector>

namespace horavel {

class Mixer {
  public:
    static constexpr int kRate = 22050;
    static constexpr int kChannels = 2;

    void start(PcmRef sound);
    // Fills `frames` stereo frames; silence where nothing plays.
    void mix(std::int16_t* out, std::size_t frames);
    std::size_t voices() const;
    void clear();

  private:
    struct Voice {
        PcmRef sound;
        std::size_t frame = 0;
    };
    std::vector<Voice> m_voices;
};

} // namespace horavel
