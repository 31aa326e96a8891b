#pragma once
// One open audio output that mixed 16-bit frames are pushed into, on the GUI thread.
// The only real one lives in the sound module (horavel_audio_sink), which AudioOutput
// loads when it opens the device, so that nothing of the audio system is linked or
// loaded before then. This header is all the module and the runtime share.
#include <cstddef>
#include <cstdint>

namespace horavel {

class PcmStream {
  public:
    virtual ~PcmStream() = default;
    // How many frames the output takes now without blocking.
    virtual std::size_t framesFree() = 0;
    // Appends `frames` interleaved frames, at most framesFree() of them.
    virtual void write(const std::int16_t* samples, std::size_t frames) = 0;
};

// The module's one entry point, found by this name: opens the default output for 16-bit
// frames of `channels` samples at `rate`, holding about `bufferMs` of sound. Returns null
// when there is no device, it cannot take that format or it does not start; the caller
// owns what it returns. The number in the name changes whenever this interface does, so
// that an older module is refused instead of called wrongly.
using OpenPcmStream = PcmStream* (*)(int rate, int channels, int bufferMs);
inline constexpr char kOpenPcmStreamSymbol[] = "horavelOpenPcmStream1";

} // namespace horavel
