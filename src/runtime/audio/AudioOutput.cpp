#include "AudioOutput.h"

#include "Library.h"
#include "PcmStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <vector>

namespace horavel {
namespace {

constexpr int kBufferMs = 60;       // what the sink holds: the latency of a start
constexpr int kQuietFeedsKept = 50; // half a second of silence after the last sound
// An output that ran dry, or has just opened, has had silence mixed for it ahead of
// what was played. Given frames again, a sound server such as PulseAudio starts them at
// once by rewriting that span (under half the stream's buffer: the rest is its queue);
// but what had already taken the span (its monitor, a recording) keeps the silence, and
// the sound's first milliseconds are lost there. A lead of silence this long is what
// the rewrite then falls on.
constexpr int kLeadMs = kBufferMs / 2;
constexpr std::size_t kLeadFrames = std::size_t{Mixer::kRate} * kLeadMs / 1000;

// The sound module is looked for, first match first, in the installed layout relative to
// the executable's folder (bin/../lib/.../horavel), then in that folder itself (the build
// tree); setModuleFolders() replaces both, as tests do.
QStringList defaultModuleFolders()
{
    if (!QCoreApplication::instance())
        return {};
    const QString bin = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(bin + '/' + QStringLiteral(HORAVEL_AUDIO_MODULE_FROM_BIN)), bin};
}

// The module's entry point, or null when no folder holds a module that loads and has it.
// A loaded module stays loaded: the streams it makes run its code.
OpenPcmStream loadModule(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral(HORAVEL_AUDIO_MODULE_FILE));
        if (!QFileInfo::exists(path))
            continue;
        QLibrary module(path);
        module.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto entry = reinterpret_cast<OpenPcmStream>(module.resolve(kOpenPcmStreamSymbol)))
            return entry;
    }
    return nullptr;
}

} // namespace

AudioOutput::AudioOutput(const Library& library, Opening opening, QObject* parent)
    : QObject(parent), m_library(library), m_moduleFolders(defaultModuleFolders()), m_opening(opening)
{
    m_feeder.setTimerType(Qt::PreciseTimer);
    m_feeder.setInterval(kFeedMs);
    connect(&m_feeder, &QTimer::timeout, this, [this] { feed(); });
}

AudioOutput::~AudioOutput()
{
    m_feeder.stop();
    // Its answer, queued to this object, is dropped with it.
    if (m_loader.joinable())
        m_loader.join();
}

void AudioOutput::openNow()
{
    if (m_tried)
        return;
    if (m_loader.joinable())
        m_loader.join(); // its answer finds the device already asked for
    open();
}

void AudioOutput::openSoon()
{
    if (m_tried || m_loader.joinable())
        return;
    m_loader = std::thread([this, folders = m_moduleFolders] {
        const OpenPcmStream entry = loadModule(folders);
        QMetaObject::invokeMethod(
            this,
            [this, entry] {
                if (!m_tried)
                    openWith(entry);
            },
            Qt::QueuedConnection);
    });
}

void AudioOutput::open()
{
    // Opened on the first sound at the earliest, so that start-up does not wait for the
    // audio system, nor even load it.
    openWith(loadModule(m_moduleFolders));
}

void AudioOutput::openWith(OpenPcmStream entry)
{
    openOn(std::unique_ptr<PcmStream>(entry ? entry(Mixer::kRate, Mixer::kChannels, kBufferMs) : nullptr));
}

void AudioOutput::openOn(std::unique_ptr<PcmStream> stream)
{
    m_tried = true;
    m_stream = std::move(stream);
    if (!m_stream) {
        m_mixer.clear(); // silent: nothing waits for a device that is not there
        return;
    }
    // Sounds that waited for the device start now.
    if (m_mixer.voices() > 0 && !m_feeder.isActive())
        startFeeding();
}

void AudioOutput::startFeeding()
{
    // Fed from the first frame it runs or after it ran dry: a lead of silence first.
    m_leadFrames = kLeadFrames;
    feed(); // at once: the sound starts in this tick, not the next feed
    m_feeder.start();
}

void AudioOutput::feed()
{
    if (!m_stream)
        return;
    const std::size_t frames = m_stream->framesFree();
    if (frames > 0) {
        std::vector<std::int16_t> buffer(frames * Mixer::kChannels);
        const std::size_t lead = std::min(frames, m_leadFrames);
        m_leadFrames -= lead;
        m_mixer.mix(buffer.data() + lead * Mixer::kChannels, frames - lead);
        m_stream->write(buffer.data(), frames);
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
        if (m_opening == Opening::WhenAsked || m_loader.joinable()) {
            m_mixer.start(std::move(sound));
            return;
        }
        open();
    }
    if (!m_stream)
        return;
    m_mixer.start(std::move(sound));
    m_quietFeeds = 0;
    if (!m_feeder.isActive())
        startFeeding();
}

} // namespace horavel
