// Entry point. For now it hands data.tlg to the project store and leaves; the window
// and the display layer grow around this start-up sequence.
#include "CCommandBridge.h"
#include "Data.h"
#include "StartupVariables.h"
#include "Windows1252.h"

#include <chrono>
#include <ctime>
#include <vector>

namespace {

class HeadlessHost final : public horavel::DataHost, public horavel::EngageRegistry {
public:
    explicit HeadlessHost(CCommandBridge& bridge) : m_bridge(bridge) {}
    std::int64_t getTimer() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now() - m_start).count();
    }
    horavel::LocalDateTime localDateTime() override
    {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
    }
    void sendCommand(const horavel::Text& command, const horavel::Text& argument) override
    {
        m_bridge.OnFSCommand(horavel::toWindows1252(command), horavel::toWindows1252(argument));
    }
    void setRootVariable(const horavel::Text&, const horavel::Text&) override {}
    horavel::EngageRegistry& easingController() override { return *this; }
    void register_(std::shared_ptr<horavel::Engageable> object) override { m_objects.push_back(object); }
    void unregister(const horavel::Engageable*) override {}

private:
    CCommandBridge& m_bridge;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<horavel::Engageable>> m_objects;
};

} // namespace

int main()
{
    CCommandBridge bridge(nullptr);
    HeadlessHost host(bridge);
    const auto vars = horavel::decodeStartupVariables(horavel::fromWindows1252(bridge.StartupText()));
    const auto input = vars.find(u"input");
    auto data = horavel::Data::create(input != vars.end() ? input->second : horavel::Text(u"void"), host);
    return data ? 0 : 1;
}
