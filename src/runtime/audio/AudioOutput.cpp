#include "AudioOutput.h"

#include "Library.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace horavel {
namespace {

// Hands the sink whatever the mixer makes; never runs dry, so the sink never stalls.
class MixerDevice final : public QIODevice {
public:
    explicit MixerDevice(Mixer& mixer, QObject* parent) : QIODevice(parent), m_mixer(mixer) {}
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 frames = maxSize / (Mixer::kChannels * 2);
        m_mixer.mix(reinterpret_cast<std::int16_t*>(data), static_cast<std::size_t>(frames));
        return frames * Mixer::kChannels * 2;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

private:
    Mixer& m_mixer;
};

} // namespace

AudioOutput::AudioOutput(const Library& library, QObject* parent) : QObject(parent), m_library(library) {}

AudioOutput::~AudioOutput()
{
    if (m_sink)
        m_sink->stop();
}

void AudioOutput::open()
{
    // Opened on the first sound, so that start-up does not wait for the audio system.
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
    m_sink->setBufferSize(Mixer::kRate * Mixer::kChannels * 2 / 20); // about 50 ms
    m_device = new MixerDevice(m_mixer, this);
    m_device->open(QIODevice::ReadOnly);
    m_sink->start(m_device);
    if (m_sink->error() != QAudio::NoError) {
        delete m_sink;
        m_sink = nullptr;
    }
}

void AudioOutput::play(const std::string& linkageName)
{
    PcmRef sound = m_library.sound(linkageName);
    if (!sound)
        return;
    if (!m_tried)
        open();
    if (m_sink)
        m_mixer.start(std::move(sound));
}

} // namespace horavel
