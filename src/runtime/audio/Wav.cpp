/*
 * Walks the RIFF chunks in order, takes channels and rate from the format chunk and returns at the
 * first data chunk after it; a data chunk ahead of the format is skipped.
 */
#include "Wav.h"

#include <cstring>

namespace horavel {
namespace {

std::uint32_t le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // The top byte is widened first, since 0x80 or more shifted as an int would reach the sign
    // bit.
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

std::uint16_t le16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

} // namespace

PcmRef readWav(std::string_view bytes)
{
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return nullptr;
    auto pcm = std::make_shared<Pcm>();
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = le32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size())
            return nullptr;
        if (id == "fmt " && size >= 16) {
            const char* f = bytes.data() + body;
            if (le16(f) != 1 || le16(f + 14) != 16)
                return nullptr; // only 16-bit PCM
            pcm->channels = le16(f + 2);
            pcm->rate = static_cast<int>(le32(f + 4));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // An odd last byte is dropped: 5 bytes give 2 samples.
            pcm->samples.resize(size / 2);
            std::memcpy(pcm->samples.data(), bytes.data() + body, pcm->samples.size() * 2);
            return pcm->channels > 0 ? pcm : nullptr;
        }
        // Chunks are padded to even length: size 5 at body 20 puts the next header at 26.
        at = body + size + (size & 1);
    }
    return nullptr;
}

} // namespace horavel
