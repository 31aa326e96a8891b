#include "audio/Mixer.h"
#include "audio/Wav.h"

#include <gtest/gtest.h>

#include <cstring>

namespace horavel::test {
namespace {

PcmRef tone(int channels, std::vector<std::int16_t> samples)
{
    auto pcm = std::make_shared<Pcm>();
    pcm->channels = channels;
    pcm->samples = std::move(samples);
    return pcm;
}

TEST(Mixer, OverlappingOneShotsAddUpAndEnd)
{
    Mixer mixer;
    mixer.start(tone(1, {100, 200, 300}));
    mixer.start(tone(2, {10, -10, 20, -20}));
    std::int16_t out[8] = {};
    mixer.mix(out, 4);
    // Mono plays on both channels; stereo keeps its sides; silence after the ends.
    const std::int16_t expected[8] = {110, 90, 220, 180, 300, 300, 0, 0};
    EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
    EXPECT_EQ(mixer.voices(), 0u);
}

TEST(Mixer, ClipsInsteadOfWrappingAndPlaysEachStartFromTheBeginning)
{
    Mixer mixer;
    for (int i = 0; i < 3; ++i)
        mixer.start(tone(1, {20000, -20000}));
    std::int16_t out[4] = {};
    mixer.mix(out, 2);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
    mixer.start(tone(1, {5}));
    mixer.mix(out, 1);
    EXPECT_EQ(out[0], 5);
}

TEST(Wav, ReadsSixteenBitPcmAndRefusesOthers)
{
    auto le = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string wav = "RIFF";
    le(wav, 36 + 4, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2);     // PCM
    le(wav, 2, 2);     // stereo
    le(wav, 22050, 4); // rate
    le(wav, 22050 * 4, 4);
    le(wav, 4, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, 4, 4);
    le(wav, 0x1234, 2);
    le(wav, 0xFFFF, 2);
    const PcmRef pcm = readWav(wav);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 22050);
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->frames(), 1u);
    EXPECT_EQ(pcm->samples[1], -1);
    wav[34] = 8; // 8-bit
    EXPECT_FALSE(readWav(wav));
    EXPECT_FALSE(readWav("RIFF"));
}

} // namespace
} // namespace horavel::test

#include "Library.h"
#include "audio/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <algorithm>

namespace horavel::test {
namespace {

Library libraryWithATick()
{
    Library library;
    library.addSound("TICK_SND", tone(1, std::vector<std::int16_t>(2205, 1000)));
    return library;
}

TEST(AudioOutput, PlaysOrStaysSilentButNeverFails)
{
    // Here there may be no audio device at all: playing must simply return.
    const Library library = libraryWithATick();
    AudioOutput out(library);
    out.setModuleFolders({HORAVEL_TEST_AUDIO_MODULE_DIR});
    out.play("MISSING_SND");
    EXPECT_FALSE(out.isOpen()); // a name the library lacks does not even open the device
    for (int i = 0; i < 5; ++i)
        out.play("TICK_SND");
    // The device was asked for through the module, whether or not there is one.
    QLibrary module(QDir(HORAVEL_TEST_AUDIO_MODULE_DIR).filePath(HORAVEL_TEST_AUDIO_MODULE_FILE));
    EXPECT_TRUE(module.isLoaded());
    // No device, or one that cannot take the mixer's format: silent, and here we are,
    // not blocked. A device that can: its sink is open and playing.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(Mixer::kRate);
    format.setChannelCount(Mixer::kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    const bool usable = !device.isNull() && device.isFormatSupported(format);
    EXPECT_EQ(out.isOpen(), usable) << (device.isNull() ? "no audio device" : "an audio device");
}

// Without a sound module that loads and has the entry point, sound is as silent as
// without a device, whether it opens with the first sound or when asked.
TEST(AudioOutput, WithoutAUsableModuleStaysSilent)
{
    enum class Folder { Empty, NotALibrary, LibraryWithoutEntryPoint };
    const Library library = libraryWithATick();
    for (const Folder folder : {Folder::Empty, Folder::NotALibrary, Folder::LibraryWithoutEntryPoint}) {
        for (const AudioOutput::Opening opening :
             {AudioOutput::Opening::OnFirstSound, AudioOutput::Opening::WhenAsked}) {
            SCOPED_TRACE(::testing::Message() << "folder " << static_cast<int>(folder) << ", opening "
                                              << static_cast<int>(opening));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(HORAVEL_TEST_AUDIO_MODULE_FILE);
            if (folder == Folder::NotALibrary) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("not a library");
            } else if (folder == Folder::LibraryWithoutEntryPoint) {
                ASSERT_TRUE(QFile::link(HORAVEL_TEST_NOT_AUDIO_MODULE, path));
            }
            AudioOutput out(library, opening);
            out.setModuleFolders({dir.path()});
            // The first sound asks for the device, unless the output waits to be asked.
            out.play("TICK_SND");
            EXPECT_EQ(out.hasTried(), opening == AudioOutput::Opening::OnFirstSound);
            EXPECT_FALSE(out.isOpen());
            out.openNow();
            EXPECT_TRUE(out.hasTried());
            EXPECT_FALSE(out.isOpen());
            // Silent for good: a later sound does not ask again, nor open anything.
            out.play("TICK_SND");
            EXPECT_TRUE(out.hasTried());
            EXPECT_FALSE(out.isOpen());
        }
    }
}

// Runs the event loop until the output has asked for its device; false if it never does.
bool waitUntilTried(const AudioOutput& out)
{
    QElapsedTimer clock;
    clock.start();
    while (!out.hasTried() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return out.hasTried();
}

// Opening soon loads the module elsewhere and leaves this thread free: the device is
// asked for only once the event loop runs, and it ends as opening at once would have.
TEST(AudioOutput, OpensSoonWithoutWaitingAndEndsAsOpeningNowWould)
{
    const Library library = libraryWithATick();
    AudioOutput now(library, AudioOutput::Opening::WhenAsked);
    now.setModuleFolders({HORAVEL_TEST_AUDIO_MODULE_DIR});
    now.openNow();

    AudioOutput soon(library, AudioOutput::Opening::WhenAsked);
    soon.setModuleFolders({HORAVEL_TEST_AUDIO_MODULE_DIR});
    soon.play("TICK_SND"); // waits for the device
    soon.openSoon();
    soon.openSoon(); // a second ask changes nothing
    EXPECT_FALSE(soon.hasTried());
    // A sound while the module loads waits for it: it does not open the device here.
    soon.play("TICK_SND");
    EXPECT_FALSE(soon.hasTried());
    EXPECT_FALSE(soon.isOpen());
    ASSERT_TRUE(waitUntilTried(soon));
    EXPECT_EQ(soon.isOpen(), now.isOpen());
    // Once the device was asked for, a sound plays on what it gave, and asks nothing more.
    soon.play("TICK_SND");
    EXPECT_TRUE(soon.hasTried());
    EXPECT_EQ(soon.isOpen(), now.isOpen());
}

// Without a module, opening soon ends silent; and an output that goes while its module is
// still loading neither waits forever nor hears the answer (the sanitizer build would
// see a use after free).
TEST(AudioOutput, OpeningSoonWithoutAModuleOrCutShortIsHarmless)
{
    const Library library = libraryWithATick();
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    {
        AudioOutput out(library, AudioOutput::Opening::WhenAsked);
        out.setModuleFolders({empty.path()});
        out.play("TICK_SND");
        out.openSoon();
        ASSERT_TRUE(waitUntilTried(out));
        EXPECT_FALSE(out.isOpen());
        // Silent for good: a later sound opens nothing, not even with the module's
        // folder set now.
        out.setModuleFolders({HORAVEL_TEST_AUDIO_MODULE_DIR});
        out.play("TICK_SND");
        EXPECT_TRUE(out.hasTried());
        EXPECT_FALSE(out.isOpen());
    }
    for (int i = 0; i < 3; ++i) {
        auto out = std::make_unique<AudioOutput>(library, AudioOutput::Opening::WhenAsked);
        out->setModuleFolders({HORAVEL_TEST_AUDIO_MODULE_DIR});
        out->openSoon();
        out.reset();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Asking at once while the module is loading waits for it and opens here.
    AudioOutput out(library, AudioOutput::Opening::WhenAsked);
    out.setModuleFolders({empty.path()});
    out.openSoon();
    out.openNow();
    EXPECT_TRUE(out.hasTried());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(out.isOpen());
}

// A sound server's stream as the output sees it, on a clock the test runs: it holds up to
// `capacity` frames and plays them on, silence when it has none. Before it first plays
// and once it has run dry it mixes silence `ahead` frames beyond what it has played, and
// the first frames written next are placed over that span (PulseAudio rewrites it to
// start a stream at once); a recording of its output, its monitor, has already taken
// that span, so those frames never reach `heard`.
class RecordedDevice final : public PcmStream {
  public:
    RecordedDevice(std::size_t capacity, std::size_t ahead)
        : m_capacity(capacity), m_ahead(ahead), m_dry(ahead)
    {
    }
    std::size_t framesFree() override { return m_capacity - queued(); }
    void write(const std::int16_t* samples, std::size_t frames) override
    {
        const std::size_t lost = std::min({m_dry, m_ahead, frames});
        m_dry = 0;
        m_queue.insert(m_queue.end(), samples + lost * Mixer::kChannels, samples + frames * Mixer::kChannels);
    }
    // Plays `frames` frames into the recording.
    void play(std::size_t frames)
    {
        const std::size_t n = std::min(frames, queued());
        const auto end = m_queue.begin() + static_cast<std::ptrdiff_t>(n * Mixer::kChannels);
        heard.insert(heard.end(), m_queue.begin(), end);
        m_queue.erase(m_queue.begin(), end);
        heard.resize(heard.size() + (frames - n) * Mixer::kChannels, 0);
        m_dry = n < frames ? m_dry + frames - n : 0;
    }
    std::size_t heardFrames() const { return heard.size() / Mixer::kChannels; }
    std::vector<std::int16_t> heard; // interleaved, as played

  private:
    std::size_t queued() const { return m_queue.size() / Mixer::kChannels; }
    std::size_t m_capacity;
    std::size_t m_ahead;
    std::size_t m_dry; // frames of silence played since it ran dry
    std::vector<std::int16_t> m_queue;
};

constexpr std::size_t framesIn(int ms)
{
    return std::size_t{Mixer::kRate} * static_cast<std::size_t>(ms) / 1000;
}

// Runs the device's clock for `ms`, feeding it on the way as the output's timer would
// while it runs.
void run(AudioOutput& out, RecordedDevice& device, int ms)
{
    for (int t = 0; t < ms; t += AudioOutput::kFeedMs) {
        device.play(framesIn(AudioOutput::kFeedMs));
        if (out.isFeeding())
            out.feed();
    }
}

// Every start of a sound is heard from its first frame: the first after the output
// opens, one that waited for the device, one after the output has rested (its feeding
// stopped and the device ran dry), one while the output is still fed. None waits more
// than a buffer's worth of frames.
TEST(AudioOutput, EverySoundIsHeardFromItsFirstFrame)
{
    // A ramp: where it is cut shows in its first frame heard.
    std::vector<std::int16_t> ramp(framesIn(100));
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(i + 1);
    Library library;
    library.addSound("RAMP_SND", tone(1, ramp));
    // What PulseAudio gives the output's 60 ms stream: 15 ms mixed ahead by the sink.
    const std::size_t capacity = framesIn(60);
    const std::size_t ahead = framesIn(15);

    enum class Before { Opening, WaitingForTheDevice, ARest, StillFed };
    for (const Before before :
         {Before::Opening, Before::WaitingForTheDevice, Before::ARest, Before::StillFed}) {
        SCOPED_TRACE(::testing::Message() << "case " << static_cast<int>(before));
        AudioOutput out(library, AudioOutput::Opening::WhenAsked);
        auto owned = std::make_unique<RecordedDevice>(capacity, ahead);
        RecordedDevice& device = *owned;
        std::size_t from = 0;
        if (before == Before::WaitingForTheDevice) {
            out.play("RAMP_SND");
            out.openOn(std::move(owned));
        } else {
            out.openOn(std::move(owned));
            if (before == Before::ARest || before == Before::StillFed) {
                out.play("RAMP_SND");
                run(out, device, 300); // the sound has ended; silence is still fed
                ASSERT_TRUE(out.isFeeding());
                if (before == Before::ARest) {
                    for (int feeds = 0; out.isFeeding() && feeds < 1000; ++feeds)
                        run(out, device, AudioOutput::kFeedMs);
                    ASSERT_FALSE(out.isFeeding()) << "the output never rests";
                    run(out, device, 1000); // the device runs dry
                }
            }
            from = device.heardFrames();
            out.play("RAMP_SND");
        }
        run(out, device, 400);

        // From its first frame heard: the whole ramp on both sides, with nothing missing.
        const auto& heard = device.heard;
        const auto first = std::find_if(heard.begin() + static_cast<std::ptrdiff_t>(from * Mixer::kChannels),
                                        heard.end(), [](std::int16_t v) { return v != 0; });
        std::vector<std::int16_t> whole;
        for (const std::int16_t v : ramp)
            whole.insert(whole.end(), Mixer::kChannels, v);
        ASSERT_GE(heard.end() - first, static_cast<std::ptrdiff_t>(whole.size())) << "not heard to its end";
        EXPECT_EQ(*first, 1) << "the sound is heard from its frame " << *first;
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), first));
        const auto after = static_cast<std::size_t>(first - heard.begin()) / Mixer::kChannels - from;
        EXPECT_LE(after, capacity) << "heard " << after << " frames after it started";
    }
}

} // namespace
} // namespace horavel::test
