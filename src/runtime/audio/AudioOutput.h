#pragma once
// Plays the mixer through one Qt audio sink, fed in push mode from a short timer while
// sounds play. With no audio device it stays silent: nothing blocks and nothing is
// reported.
#include "Mixer.h"
#include "StagePorts.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QAudioSink;
class QIODevice;

namespace horavel {

class Library;

class AudioOutput final : public QObject, public SoundSink {
  public:
    // When the device opens: with the first sound, or only once openNow() is called,
    // which lets a window show its first frame before the audio system is asked
    // anything. Sounds played before then wait and start when the device is open.
    enum class Opening { OnFirstSound, WhenAsked };
    explicit AudioOutput(const Library& library, Opening opening = Opening::OnFirstSound,
                         QObject* parent = nullptr);
    ~AudioOutput() override;
    void play(const std::string& linkageName) override;
    void openNow();
    bool isOpen() const { return m_sink != nullptr; }

  private:
    void open();
    void feed();
    const Library& m_library;
    Mixer m_mixer;
    QAudioSink* m_sink = nullptr;
    QIODevice* m_device = nullptr; // the sink's input, owned by the sink
    QTimer m_feeder;
    int m_quietFeeds = 0;
    bool m_tried = false;
    Opening m_opening;
};

} // namespace horavel
