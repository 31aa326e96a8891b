#include "StartupPrefetch.h"

#include "StartupVariables.h"
#include "Windows1252.h"

#ifdef HORAVEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

StartupPrefetch::~StartupPrefetch()
{
    if (m_reader.joinable())
        m_reader.join();
    awaitFontConfiguration();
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
    // Widened as it is read, into a text made large enough at once; the bytes are kept
    // as they were, for the saves to tell another version put in their place. Reading
    // only: the bridge asks for no export path.
    horavel::Text text;
    DataFile dataFile;
    CCommandBridge bridge(nullptr);
    bridge.keepRead();
    dataFile.howFound = bridge.StartupText(
        [&text](std::size_t size) { text.reserve(size); },
        [&text](std::string_view piece) { horavel::appendFromWindows1252(text, piece); }, folderLocked);
    dataFile.onDisk = bridge.takeRead();
    dataFile.variables = horavel::decodeStartupVariables(std::move(text));
    if (const auto input = dataFile.variables.find(u"input"); input != dataFile.variables.end())
        dataFile.records = horavel::Data::read(input->second);
    return dataFile;
}

// fontconfig reads its whole configuration, dozens of XML files, when the first face is
// loaded. Read on another core while Qt connects to the display, it is ready by then.
// Should Qt ask for fonts while this thread still reads, that is safe: since 2.10.91
// fontconfig installs its one configuration with an atomic compare-and-swap, and
// whichever call loses the race frees what it built and takes the winner's
// (FcConfigEnsure).
void StartupPrefetch::prefetchFontConfiguration()
{
#ifdef HORAVEL_HAVE_FONTCONFIG
    m_fontReader = std::thread([] { FcInit(); });
#endif
}

void StartupPrefetch::awaitFontConfiguration()
{
    if (m_fontReader.joinable())
        m_fontReader.join();
}
