// The sound module: a PcmStream on one Qt audio sink in push mode. Built as a loadable
// module of its own (horavel_audio_sink), the only part of Horavel that links Qt
// Multimedia.
#include "PcmStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <memory>
#include <string_view>
#include <type_traits>

#if defined(_WIN32)
#define HORAVEL_MODULE_EXPORT __declspec(dllexport)
#else
#define HORAVEL_MODULE_EXPORT __attribute__((visibility("default")))
#endif

namespace horavel {
namespace {

class QtPcmStream final : public PcmStream {
  public:
    QtPcmStream(std::unique_ptr<QAudioSink> sink, QIODevice* device)
        : m_sink(std::move(sink)), m_device(device)
    {
    }
    ~QtPcmStream() override { m_sink->stop(); }

    std::size_t framesFree() override
    {
        const qint64 bytes = m_sink->bytesFree();
        return bytes > 0 ? static_cast<std::size_t>(bytes) / frameBytes() : 0;
    }

    void write(const std::int16_t* samples, std::size_t frames) override
    {
        const std::size_t bytes = frames * frameBytes();
        m_device->write(reinterpret_cast<const char*>(samples), static_cast<qint64>(bytes));
    }

  private:
    std::size_t frameBytes() const { return static_cast<std::size_t>(m_sink->format().bytesPerFrame()); }

    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device; // the sink's input, owned by the sink
};

PcmStream* open(int rate, int channels, int bufferMs)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return nullptr;
    auto sink = std::make_unique<QAudioSink>(device, format);
    sink->setBufferSize(format.bytesForDuration(qint64{bufferMs} * 1000));
    // Push mode: the sink's pull mode stalls after its first read with some backends.
    QIODevice* input = sink->start();
    if (!input || sink->error() != QAudio::NoError)
        return nullptr;
    return new QtPcmStream(std::move(sink), input);
}

} // namespace
} // namespace horavel

extern "C" HORAVEL_MODULE_EXPORT horavel::PcmStream* horavelOpenPcmStream1(int rate, int channels,
                                                                           int bufferMs)
{
    static_assert(std::is_same_v<decltype(&horavelOpenPcmStream1), horavel::OpenPcmStream>);
    static_assert(std::string_view(horavel::kOpenPcmStreamSymbol) == "horavelOpenPcmStream1");
    // Nothing may leave through a C entry point: a failure here is only silence.
    try {
        return horavel::open(rate, channels, bufferMs);
    } catch (...) {
        return nullptr;
    }
}
