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
    // Widened as it is read, into a text made large enough at once: the file's bytes are
    // never held whole. Reading only: the bridge asks for no export path.
    horavel::Text text;
    CCommandBridge(nullptr).StartupText(
        [&text](std::size_t size) { text.reserve(size); },
        [&text](std::string_view piece) { horavel::appendFromWindows1252(text, piece); });
    Startup startup;
    startup.variables = horavel::decodeStartupVariables(std::move(text));
    if (const auto input = startup.variables.find(u"input"); input != startup.variables.end())
        startup.records = horavel::Data::read(input->second);
    return startup;
}
