#pragma once
// What the project store needs from its surroundings. Injected so that tests drive
// the clock, the local time and the command channel.
#include "Engageable.h"
#include "SharedText.h"
#include "Text.h"
#include "Windows1252.h"

#include <cstdint>
#include <memory>
#include <string>

namespace horavel {

struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
};

class DataHost {
  public:
    virtual ~DataHost() = default;
    // Whole milliseconds since the interface started; never decreases.
    virtual std::int64_t getTimer() = 0;
    virtual LocalDateTime localDateTime() = 0;
    // Sends a command (name, argument) to the host; nothing comes back.
    virtual void sendCommand(const Text& command, const Text& argument) = 0;
    // Sends the data file's payload as the command "flush", as the Windows-1252 bytes it
    // is saved as (a payload has one for each of its characters). A host that saves
    // bytes takes them as they are; by default they go as text.
    virtual void sendPayload(std::string_view bytes) { sendCommand(u"flush", fromWindows1252(bytes)); }
    // Takes the value: a caller that no longer needs a long text moves it in.
    virtual void setRootVariable(const Text& name, SharedText value) = 0;
    // The one easing controller, which the store registers with for its per-tick step.
    virtual EngageRegistry& easingController() = 0;
};

} // namespace horavel
