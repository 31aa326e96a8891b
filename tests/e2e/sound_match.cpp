// Finds every time a sound was played in a recording of the sound server's output and
// checks that each came out whole, from its first sample:
//   sound_match RECORDING SOUND.wav COUNT
// RECORDING is raw 16-bit little-endian mono at the sound's rate (what parec records);
// SOUND.wav is the asset as embedded, heard as the mean of its channels. A place where
// the sound's body (from 20 ms on) matches the recording is one playing; there the
// recording's first 10 ms must match the sound's first 10 ms from its first non-zero
// sample, and the whole sound's energy must be there. Prints one line per playing and
// exits 0 when exactly COUNT were found and all are whole, 1 otherwise, 2 when a file
// cannot be read.
#include "audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Signal = std::vector<double>;

bool readFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The correlation of a[0, n) with b[0, n), from -1 to 1, and the ratio of b's energy to
// a's.
struct Likeness {
    double correlation = 0;
    double energy = 0;
};

Likeness compare(const double* a, const double* b, std::size_t n)
{
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    if (aa <= 0 || bb <= 0)
        return {};
    return {ab / std::sqrt(aa * bb), bb / aa};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: sound_match RECORDING SOUND.wav COUNT\n");
        return 2;
    }
    std::string recorded, wav;
    if (!readFile(argv[1], recorded) || !readFile(argv[2], wav)) {
        std::fprintf(stderr, "cannot read the recording or the sound\n");
        return 2;
    }
    const horavel::PcmRef pcm = horavel::readWav(wav);
    if (!pcm || pcm->frames() == 0) {
        std::fprintf(stderr, "%s is no 16-bit WAV\n", argv[2]);
        return 2;
    }
    const long expected = std::stol(argv[3]);

    // The sound as a mono recording hears it, from its first non-zero sample on.
    Signal sound;
    for (std::size_t f = 0; f < pcm->frames(); ++f) {
        double sum = 0;
        for (int c = 0; c < pcm->channels; ++c)
            sum += pcm->samples[f * pcm->channels + c];
        sound.push_back(sum / pcm->channels);
    }
    const auto first = std::find_if(sound.begin(), sound.end(), [](double v) { return v != 0; });
    sound.erase(sound.begin(), first);

    Signal rec(recorded.size() / 2);
    for (std::size_t i = 0; i < rec.size(); ++i)
        rec[i] = static_cast<std::int16_t>(static_cast<unsigned char>(recorded[2 * i]) |
                                           (static_cast<unsigned char>(recorded[2 * i + 1]) << 8));

    const std::size_t ms = static_cast<std::size_t>(pcm->rate) / 1000;
    const std::size_t headLength = 10 * ms;
    const std::size_t bodyFrom = 20 * ms;
    if (sound.size() < 2 * bodyFrom) {
        std::fprintf(stderr, "%s is too short to be told apart\n", argv[2]);
        return 2;
    }
    const std::size_t bodyLength = std::min<std::size_t>(200 * ms, sound.size() - bodyFrom);
    double peak = 0;
    for (double v : sound)
        peak = std::max(peak, std::abs(v));
    // Where the recording first rises above this, something began to play.
    const double loud = peak / 20;
    // A sound whose first part is lost begins later than where it belongs: the search
    // for its place reaches this far before its first loud sample.
    const std::size_t reach = 60 * ms;

    long found = 0;
    bool whole = true;
    std::size_t i = reach;
    while (i + ms + sound.size() < rec.size()) {
        if (std::abs(rec[i]) < loud) {
            ++i;
            continue;
        }
        std::size_t best = 0;
        Likeness bestBody;
        for (std::size_t at = i - reach; at <= i + ms; ++at) {
            const Likeness body = compare(&sound[bodyFrom], &rec[at + bodyFrom], bodyLength);
            if (body.correlation > bestBody.correlation) {
                bestBody = body;
                best = at;
            }
        }
        if (bestBody.correlation < 0.9) {
            i += 50 * ms; // another sound: look past its beginning
            continue;
        }
        ++found;
        const Likeness head = compare(&sound[0], &rec[best], headLength);
        const Likeness all = compare(&sound[0], &rec[best], sound.size());
        const bool ok = head.correlation > 0.9 && head.energy > 0.8 && head.energy < 1.25 &&
                        all.correlation > 0.9 && all.energy > 0.9 && all.energy < 1.1;
        whole = whole && ok;
        std::printf("at %.3f s: body %.3f, first 10 ms %.3f (energy x%.2f), whole %.3f (energy x%.2f)%s\n",
                    static_cast<double>(best) / pcm->rate, bestBody.correlation, head.correlation,
                    head.energy, all.correlation, all.energy, ok ? "" : "  NOT WHOLE");
        i = best + sound.size();
    }
    if (found != expected) {
        std::printf("the sound was found %ld times, not %ld\n", found, expected);
        return 1;
    }
    return whole ? 0 : 1;
}
