#pragma once
// The store's surroundings outside a window: no clock, nothing to step; the payload of
// the last save it asked for is kept.
#include "Data.h"
#include "StartupVariables.h"

#include <memory>
#include <optional>
#include <string>

namespace horavel::host {

class StillHost final : public DataHost, public EngageRegistry {
  public:
    std::optional<std::string> flushed; // the payload of the last "flush", as saved

    std::int64_t getTimer() override { return 0; }
    LocalDateTime localDateTime() override { return {}; }
    void sendCommand(const Text& command, const Text& argument) override
    {
        if (command == u"flush")
            flushed = toWindows1252(argument);
    }
    void sendPayload(std::string_view bytes) override { flushed = std::string(bytes); }
    void setRootVariable(const Text&, SharedText) override {}
    EngageRegistry& easingController() override { return *this; }
    void register_(std::shared_ptr<Engageable>) override {}
    void unregister(const Engageable*) override {}
};

// The store of a data file's text (as start-up reads it: its `input`, none without one).
inline std::shared_ptr<Data> storeOfDataFileText(Text text, StillHost& host)
{
    auto variables = decodeStartupVariables(std::move(text));
    const auto input = variables.find(u"input");
    return Data::create(input != variables.end() ? std::move(input->second) : Text(u"void"), host);
}

} // namespace horavel::host
