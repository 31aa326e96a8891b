#include "AudioOutput.h"

#include "Library.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <vector>

namespace horavel {
namespace {

constexpr int kFeedMs = 10;
constexpr int kBufferMs = 60;       // what the sink holds: the latency of a start
constexpr int kQuietFeedsKept = 50; // half a second of silence after the last sound

} // namespace

AudioOutput::AudioOutput(const Library& library, Opening opening, QObject* parent)
    : QObject(parent), m_library(library), m_opening(opening)
{
    m_feeder.setTimerType(Qt::PreciseTimer);
    m_feeder.setInterval(kFeedMs);
    connect(&m_feeder, &QTimer::timeout, this, [this] { feed(); });
}

AudioOutput::~AudioOutput()
{
    m_feeder.stop();
    if (m_sink)
        m_sink->stop();
}

void AudioOutput::openNow()
{
    if (m_tried)
        return;
    open();
    if (!m_sink) {
        m_mixer.clear(); // silent: nothing waits for a device that is not there
        return;
    }
    if (m_mixer.voices() > 0 && !m_feeder.isActive()) {
        feed();
        m_feeder.start();
    }
}

void AudioOutput::open()
{
    // Opened on the first sound at the earliest, so that start-up does not wait for the
    // audio system.
    m_tried = true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(Mixer::kRate);
    format.setChannelCount(Mixer::kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    m_sink = new QAudioSink(device, format, this);
    m_sink->setBufferSize(Mixer::kRate * Mixer::kChannels * 2 * kBufferMs / 1000);
    // Push mode: the sink's pull mode stalls after its first read with some backends.
    m_device = m_sink->start();
    if (!m_device || m_sink->error() != QAudio::NoError) {
        delete m_sink;
        m_sink = nullptr;
        m_device = nullptr;
    }
}

void AudioOutput::feed()
{
    if (!m_sink || !m_device)
        return;
    const qint64 frames = m_sink->bytesFree() / (Mixer::kChannels * 2);
    if (frames > 0) {
        std::vector<std::int16_t> buffer(static_cast<std::size_t>(frames) * Mixer::kChannels);
        m_mixer.mix(buffer.data(), static_cast<std::size_t>(frames));
        m_device->write(reinterpret_cast<const char*>(buffer.data()),
                        static_cast<qint64>(buffer.size()) * static_cast<qint64>(sizeof(std::int16_t)));
    }
    // Feeding stops a little after the last sound has ended, so an idle app is idle.
    if (m_mixer.voices() == 0) {
        if (++m_quietFeeds > kQuietFeedsKept)
            m_feeder.stop();
    } else {
        m_quietFeeds = 0;
    }
}

void AudioOutput::play(const std::string& linkageName)
{
    PcmRef sound = m_library.sound(linkageName);
    if (!sound)
        return;
    if (!m_tried) {
        if (m_opening == Opening::WhenAsked) {
            m_mixer.start(std::move(sound));
            return;
        }
        open();
    }
    if (!m_sink)
        return;
    m_mixer.start(std::move(sound));
    m_quietFeeds = 0;
    if (!m_feeder.isActive()) {
        feed(); // at once: the sound starts in this tick, not the next feed
        m_feeder.start();
    }
}

} // namespace horavel
