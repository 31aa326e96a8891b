#include "EarlyStart.h"

#include "StartupVariables.h"
#include "Windows1252.h"

EarlyStart::~EarlyStart()
{
    if (m_reader.joinable())
        m_reader.join();
}

void EarlyStart::startReading(bool folderLocked)
{
    m_folderLocked = folderLocked;
    m_reader = std::thread([this, folderLocked] { m_startup = read(folderLocked); });
}

EarlyStart::Startup EarlyStart::takeStartup()
{
    if (m_reader.joinable())
        m_reader.join();
    else
        m_startup = read(m_folderLocked);
    return std::move(m_startup);
}

EarlyStart::Startup EarlyStart::read(bool folderLocked)
{
    // Widened as it is read, into a text made large enough at once: the file's bytes are
    // never held whole. Reading only: the bridge asks for no export path.
    horavel::Text text;
    Startup startup;
    startup.dataFile = CCommandBridge(nullptr).StartupText(
        [&text](std::size_t size) { text.reserve(size); },
        [&text](std::string_view piece) { horavel::appendFromWindows1252(text, piece); }, folderLocked);
    startup.variables = horavel::decodeStartupVariables(std::move(text));
    if (const auto input = startup.variables.find(u"input"); input != startup.variables.end())
        startup.records = horavel::Data::read(input->second);
    return startup;
}
