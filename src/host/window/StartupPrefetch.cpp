#include "StartupPrefetch.h"

#include "StartupVariables.h"

#include <string_view>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef HORAVEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace horavel::host {

StartupPrefetch::~StartupPrefetch()
{
    if (m_reader.joinable())
        m_reader.join();
    awaitFontConfiguration();
}

void StartupPrefetch::prefetchDataFile(bool folderLocked)
{
    m_folderLocked = folderLocked;
    m_reader = std::thread([this, folderLocked] {
#ifdef __linux__
        // Second to the thread that connects to the display and paints the first frame:
        // with a long list there is more reading here than the first frame waits for.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 4);
#endif
        m_dataFile = readDataFile(folderLocked);
    });
}

StartupPrefetch::StartupData StartupPrefetch::takeDataFile()
{
    if (m_reader.joinable())
        m_reader.join();
    else
        m_dataFile = readDataFile(m_folderLocked);
    return std::move(m_dataFile);
}

StartupPrefetch::StartupData StartupPrefetch::readDataFile(bool folderLocked)
{
    // The bytes are kept as they were, for the saves to tell another version put in
    // their place, and are the start-up text too: a data file's text is not widened
    // whole, but shown and read from those very bytes. Reading only: the bridge asks
    // for no export path.
    StartupData dataFile;
    CommandBridge bridge(nullptr);
    bridge.keepRead();
    // What the bridge hands over without keeping it (no data file: the text for none).
    auto handed = std::make_shared<std::string>();
    std::size_t expected = 0;
    dataFile.howFound = bridge.startupText([&expected](std::size_t size) { expected = size; },
                                           [&](std::string_view piece) {
                                               if (bridge.keepsPieces())
                                                   return;
                                               if (handed->empty())
                                                   handed->reserve(expected);
                                               handed->append(piece);
                                           },
                                           folderLocked);
    dataFile.onDisk = bridge.takeRead();
    dataFile.variables = horavel::decodeStartupVariables(
        handed->empty() && dataFile.onDisk ? dataFile.onDisk->bytes : std::move(handed));
    if (const auto input = dataFile.variables.find(u"input"); input != dataFile.variables.end())
        dataFile.records = horavel::Data::readShared(input->second);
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

} // namespace horavel::host
