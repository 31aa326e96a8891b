#pragma once
// Plays the mixer through one Qt audio sink. With no audio device it stays silent:
// nothing blocks and nothing is reported.
#include "Mixer.h"
#include "StagePorts.h"

#include <QObject>

#include <map>
#include <memory>

class QAudioSink;
class QIODevice;

namespace horavel {

class Library;

class AudioOutput final : public QObject, public SoundSink {
public:
    explicit AudioOutput(const Library& library, QObject* parent = nullptr);
    ~AudioOutput() override;
    void play(const std::string& linkageName) override;
    bool isOpen() const { return m_sink != nullptr; }

private:
    void open();
    const Library& m_library;
    Mixer m_mixer;
    QAudioSink* m_sink = nullptr;
    QIODevice* m_device = nullptr;
    bool m_tried = false;
};

} // namespace horavel
