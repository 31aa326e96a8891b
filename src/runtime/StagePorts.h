#pragma once
// What the stage needs from outside: a clock, the host's command channel, sound
// output and the clipboard. Tests substitute fakes for all of them.
#include "DataHost.h"
#include "Text.h"
#include "Windows1252.h"

#include <cstdint>
#include <string>

namespace horavel {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t getTimer() = 0; // whole milliseconds since start, monotonic
    virtual LocalDateTime localDateTime() = 0;
};

class HostChannel {
  public:
    virtual ~HostChannel() = default;
    virtual void sendCommand(const Text& command, const Text& argument) = 0;
    // The command "flush" with the data file's payload as the bytes it is saved as; by
    // default it goes as text.
    virtual void sendPayload(std::string_view bytes) { sendCommand(u"flush", fromWindows1252(bytes)); }
};

class SoundSink {
  public:
    virtual ~SoundSink() = default;
    // Plays a library sound once from its start, over whatever already plays.
    virtual void play(const std::string& linkageName) = 0;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual Text text() = 0;
    virtual void setText(const Text& text) = 0;
};

// A key as the stage sees it: Qt key codes, the typed text, and the modifiers.
struct KeyEvent {
    int key = 0;
    Text text;
    bool ctrl = false;
    bool shift = false;
    bool repeat = false; // sent again by a key held down
    bool alt = false;
};

} // namespace horavel
