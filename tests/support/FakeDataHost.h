#pragma once
// A store's surroundings under the test's control: a settable clock and local time, and
// recordings of commands, root variables and registrations.
#include "Data.h"

#include <algorithm>
#include <map>
#include <vector>

namespace horavel::test {

struct Command {
    Text name;
    Text argument;
};

class FakeDataHost final : public DataHost, public EngageRegistry {
  public:
    std::int64_t now = 1000;
    LocalDateTime local{2005, 10, 20, 19, 45};
    std::vector<Command> commands;
    std::map<Text, Text> rootVariables;
    std::vector<std::shared_ptr<Engageable>> registered;

    std::int64_t getTimer() override { return now; }
    LocalDateTime localDateTime() override { return local; }
    void sendCommand(const Text& command, const Text& argument) override
    {
        commands.push_back({command, argument});
    }
    void setRootVariable(const Text& name, SharedText value) override
    {
        rootVariables[name] = value.toText();
    }
    EngageRegistry& easingController() override { return *this; }
    void register_(std::shared_ptr<Engageable> object) override { registered.push_back(std::move(object)); }
    void unregister(const Engageable* object) override
    {
        std::erase_if(registered, [&](const auto& p) { return p.get() == object; });
    }

    int flushCount() const
    {
        return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                              [](const Command& c) { return c.name == u"flush"; }));
    }
    Text lastFlush() const
    {
        for (auto it = commands.rbegin(); it != commands.rend(); ++it)
            if (it->name == u"flush")
                return it->argument;
        return {};
    }
};

// The payload as the next start would see it: the value of `input` after URL decoding.
Text reloadedInput(const Text& payload);

inline std::string str(const Text& t)
{
    return toAscii(t);
}

} // namespace horavel::test
