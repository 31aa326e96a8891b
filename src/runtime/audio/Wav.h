#pragma once
#include "Pcm.h"

#include <string_view>

namespace horavel {

// Reads a PCM WAV file (16-bit); null when the bytes are not one.
PcmRef readWav(std::string_view bytes);

} // namespace horavel
