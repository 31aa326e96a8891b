#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace horavel {

// A decoded sound: interleaved 16-bit samples.
struct Pcm {
    int rate = 22050;
    int channels = 1;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

using PcmRef = std::shared_ptr<const Pcm>;

} // namespace horavel
