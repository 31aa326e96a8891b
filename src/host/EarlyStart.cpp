#include "EarlyStart.h"

#include "CCommandBridge.h"
#include "StartupVariables.h"
#include "Windows1252.h"

EarlyStart::~EarlyStart()
{
    if (m_reader.joinable())
        m_reader.join();
}

void EarlyStart::startReading()
{
    m_reader = std::thread([this] { m_startup = read(); });
}

EarlyStart::Startup EarlyStart::takeStartup()
{
    if (m_reader.joinable())
        m_reader.join();
    else
        m_startup = read();
    return std::move(m_startup);
}

EarlyStart::Startup EarlyStart::read()
{
    Startup startup;
    // Reading only: the bridge asks for no export path.
    startup.variables =
        horavel::decodeStartupVariables(horavel::fromWindows1252(CCommandBridge(nullptr).StartupText()));
    if (const auto input = startup.variables.find(u"input"); input != startup.variables.end())
        startup.records = horavel::Data::read(input->second);
    return startup;
}
