#include "StartupPrefetch.h"

#include "StartupVariables.h"
#include "Windows1252.h"

StartupPrefetch::~StartupPrefetch()
{
    if (m_reader.joinable())
        m_reader.join();
}

void StartupPrefetch::prefetchDataFile(bool folderLocked)
{
    m_folderLocked = folderLocked;
    m_reader = std::thread([this, folderLocked] { m_dataFile = readDataFile(folderLocked); });
}

StartupPrefetch::DataFile StartupPrefetch::takeDataFile()
{
    if (m_reader.joinable())
        m_reader.join();
    else
        m_dataFile = readDataFile(m_folderLocked);
    return std::move(m_dataFile);
}

StartupPrefetch::DataFile StartupPrefetch::readDataFile(bool folderLocked)
{
    // Widened as it is read, into a text made large enough at once: the file's bytes are
    // never held whole. Reading only: the bridge asks for no export path.
    horavel::Text text;
    DataFile dataFile;
    dataFile.howFound = CCommandBridge(nullptr).StartupText(
        [&text](std::size_t size) { text.reserve(size); },
        [&text](std::string_view piece) { horavel::appendFromWindows1252(text, piece); }, folderLocked);
    dataFile.variables = horavel::decodeStartupVariables(std::move(text));
    if (const auto input = dataFile.variables.find(u"input"); input != dataFile.variables.end())
        dataFile.records = horavel::Data::read(input->second);
    return dataFile;
}
