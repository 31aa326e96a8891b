#pragma once
// Plays the mixer through the sound module's output, fed in push mode from a short
// timer while sounds play. The module, and with it the audio system, is loaded only
// when the device opens. Without the module or without an audio device it stays
// silent: nothing blocks and nothing is reported.
#include "Mixer.h"
#include "PcmStream.h"
#include "StagePorts.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <thread>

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
    // Opens on `stream` instead of the sound module's output (a stand-in device); null
    // is no device.
    void openOn(std::unique_ptr<PcmStream> stream);
    // Loads the sound module on another thread (loading the audio system takes tens of
    // milliseconds) and opens the device here once it has loaded, so that nothing on
    // screen waits for it. Sounds played meanwhile wait, as before openNow().
    void openSoon();
    bool isOpen() const { return m_stream != nullptr; }
    // Whether the device has been asked for (open or silent from now on).
    bool hasTried() const { return m_tried; }

    // The folders searched for the sound module, first match first, instead of the
    // default ones (see AudioOutput.cpp); takes effect when the device opens.
    void setModuleFolders(QStringList folders) { m_moduleFolders = std::move(folders); }

    // Fills what the output takes now; its timer runs this every kFeedMs while sounds
    // play and stops a little after the last has ended. A test with a clock of its own
    // runs it itself, as long as isFeeding().
    void feed();
    bool isFeeding() const { return m_feeder.isActive(); }
    static constexpr int kFeedMs = 10;

  private:
    void open();
    void openWith(OpenPcmStream entry);
    void startFeeding();
    const Library& m_library;
    Mixer m_mixer;
    std::unique_ptr<PcmStream> m_stream;
    QStringList m_moduleFolders;
    QTimer m_feeder;
    int m_quietFeeds = 0;
    std::size_t m_leadFrames = 0; // silence still to write before the mix
    bool m_tried = false;
    Opening m_opening;
    std::thread m_loader; // loading the module for openSoon(); joined before this goes
};

} // namespace horavel
