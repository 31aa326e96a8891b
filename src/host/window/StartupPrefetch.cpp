#include "StartupPrefetch.h"

#include "HugePages.h"
#include "StartupVariables.h"
#include "Windows1252.h"

#include <string_view>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef HORAVEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Room for a text of `size` characters, which a long list's data file widens to tens of
// megabytes.
void reserveLargeText(horavel::Text& text, std::size_t size)
{
    text.reserve(size);
    horavel::adviseHugePages(text.data(), text.capacity() * sizeof(char16_t));
}

} // namespace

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
    // A data file's text is all the value of `input`: its name is left out as it
    // arrives, rather than cut off the whole text afterwards, which moves every byte.
    constexpr std::string_view inputName = "input=";
    bool first = true, onlyInput = false;
    dataFile.howFound =
        bridge.StartupText([&text](std::size_t size) { reserveLargeText(text, size); },
                           [&](std::string_view piece) {
                               if (std::exchange(first, false) && piece.starts_with(inputName)) {
                                   onlyInput = true;
                                   piece.remove_prefix(inputName.size());
                               }
                               horavel::appendFromWindows1252(text, piece);
                           },
                           folderLocked);
    dataFile.onDisk = bridge.takeRead();
    if (onlyInput)
        dataFile.variables.emplace(u"input", std::move(text));
    else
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
