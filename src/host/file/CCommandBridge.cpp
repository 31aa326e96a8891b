#include "CCommandBridge.h"

#include "CDataFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What an empty store saves: a data file of exactly these six bytes holds no data.
constexpr std::string_view kEmptyStoreText = "input=";
// The start-up text when there is no data to hand over.
constexpr std::string_view kNoDataText = "input=void";

} // namespace

CCommandBridge::CCommandBridge(SaveAsPrompt saveAs) : m_saveAs(std::move(saveAs))
{
    m_startDirFd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

CCommandBridge::~CCommandBridge()
{
    if (m_startDirFd >= 0)
        ::close(m_startDirFd);
}

int CCommandBridge::dirFd() const
{
    return m_startDirFd >= 0 ? m_startDirFd : AT_FDCWD;
}

CCommandBridge::StartupRead CCommandBridge::StartupText(const std::function<void(std::size_t)>& expect,
                                                        const std::function<void(std::string_view)>& take,
                                                        bool folderLocked)
{
    const int dir = dirFd();
    // Whatever an earlier run was writing when it died is of no use now.
    CDataFile(dir).RemoveStaleTemporaries(kDataFileName, folderLocked);
    CDataFile(dir).RemoveStaleTemporaries(kBackupFileName, folderLocked);
    for (const char* other : kOtherBackupNames)
        CDataFile(dir).RemoveStaleTemporaries(other, folderLocked);
    return ReadDataFile(expect, take);
}

CCommandBridge::StartupRead CCommandBridge::ReadDataFile(const std::function<void(std::size_t)>& expect,
                                                         const std::function<void(std::string_view)>& take)
{
    const int dir = dirFd();
    auto handOverNoData = [&] {
        expect(kNoDataText.size());
        take(kNoDataText);
    };
    CDataFile file(dir);
    m_readError = 0;
    std::uint64_t size = 0;
    if (file.QuerySize(kDataFileName, size) != DF_OK) {
        handOverNoData();
        m_readError = file.error();
        // Only a name that leads nowhere is no file: a folder, a FIFO or a file that may
        // not be read is there, and unreadable.
        return m_readError == ENOENT ? StartupRead::NoFile : StartupRead::Unreadable;
    }
    // A file beyond what a read can take would come back cut short, and its rest would
    // be lost to the next save: it is not read at all, and never replaced.
    if (size > CDataFile::kMaxWholeSize) {
        handOverNoData();
        return StartupRead::TooLarge;
    }
    // A file the size of what an empty store saves is taken for no data, whatever its
    // bytes: they are not looked at, so it counts as not read.
    if (size == kEmptyStoreText.size()) {
        handOverNoData();
        return StartupRead::EmptySize;
    }
    expect(size);
    // Should the read come back short, the bytes that did arrive are handed over. A zero
    // byte ends the text.
    bool cut = false;
    const int read = file.ReadPieces(kDataFileName, static_cast<std::uint32_t>(size),
                                     [&take, &cut](std::string_view piece) {
                                         const std::size_t end = piece.find('\0');
                                         take(piece.substr(0, end));
                                         cut = end != std::string_view::npos;
                                         return !cut;
                                     });
    if (read != DF_OK)
        m_readError = file.error();
    if (read == DF_NO_FILE)
        return StartupRead::Unreadable;
    return read == DF_OK && !cut ? StartupRead::Whole : StartupRead::Partial;
}

void CCommandBridge::log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

bool CCommandBridge::keepBackup()
{
    if (m_backupKept)
        return true;
    // The start-up file stays recoverable, whatever this run writes: it may have been
    // damaged, unreadable or wrongly emptied. One too large to read is never replaced.
    if (m_startup == StartupRead::TooLarge) {
        m_lastError = EFBIG;
        return false;
    }
    CDataFile file(dirFd());
    int kept = file.KeepBackup(kDataFileName, kBackupFileName);
    if (kept == DF_FAILED) {
        const int why = file.error();
        for (const char* other : kOtherBackupNames) {
            kept = CDataFile(dirFd()).KeepBackup(kDataFileName, other);
            if (kept != DF_FAILED) {
                log(std::string("the start-up data file is kept as ") + other + ", since " + kBackupFileName +
                    " cannot be replaced: " + std::strerror(why));
                break;
            }
        }
    }
    if (kept != DF_FAILED) {
        m_backupKept = true;
        return true;
    }
    // Nothing of a file read whole can be lost: the store holds all of it.
    if (m_startup == StartupRead::Whole) {
        log(std::string("saving without a backup of the start-up data file: ") + std::strerror(file.error()));
        m_backupKept = true;
        return true;
    }
    m_lastError = file.error();
    return false;
}

int CCommandBridge::writeDataFile(std::string_view payload)
{
    if (!keepBackup())
        return DF_FAILED;
    CDataFile file(dirFd());
    const int result =
        file.WriteWhole(kDataFileName, payload.data(), static_cast<std::uint32_t>(payload.size()));
    m_lastError = result == DF_OK ? 0 : file.error();
    return result;
}

int CCommandBridge::saveUnsaved()
{
    if (!m_unsaved)
        return DF_OK;
    const int result = writeDataFile(*m_unsaved);
    if (result == DF_OK)
        m_unsaved.reset();
    return result;
}

std::string CCommandBridge::keepUnsavedAside(std::string_view stateHome, std::string_view home)
{
    if (!m_unsaved)
        return {};
    std::string folder;
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    if (!stateHome.empty() && stateHome.front() == '/')
        folder = stateHome;
    else if (!home.empty() && home.front() == '/')
        folder = std::string(home) + "/.local/state";
    else {
        m_lastError = ENOENT;
        return {};
    }
    folder += "/horavel";
    // Made as `mkdir -p` would, private to the user where it is new.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            m_lastError = errno;
            return {};
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string path =
        folder + "/data-" + stamp + "-" + std::to_string(static_cast<long>(::getpid())) + ".tlg";
    CDataFile file;
    if (file.WriteWhole(path, m_unsaved->data(), static_cast<std::uint32_t>(m_unsaved->size())) != DF_OK) {
        m_lastError = file.error();
        return {};
    }
    return path;
}

std::string_view CCommandBridge::writtenPart(const std::string& argument)
{
    return std::string_view(argument.c_str(), std::strlen(argument.c_str()));
}

int CCommandBridge::OnFSCommand(const std::string& command, const std::string& argument)
{
    // Only "export", byte for byte, is a command; anything else is a data-file write.
    if (command != "export") {
        const std::string_view payload = writtenPart(argument);
        const int result = writeDataFile(payload);
        if (result == DF_OK)
            m_unsaved.reset();
        else
            m_unsaved = std::string(payload); // the latest state wins over an older one
        return result;
    }
    // Export: a fresh Save As each time; cancelling writes nothing.
    if (!m_saveAs)
        return DF_OK;
    const std::optional<std::string> path = m_saveAs();
    if (!path || path->empty())
        return DF_OK;
    // A relative answer still means the start-up directory, like data.tlg. Nothing is
    // shown to the user, whatever happened: the result only goes to the log.
    CDataFile file(dirFd());
    const std::string_view csv = writtenPart(argument);
    const int result = file.WriteWhole(*path, csv.data(), static_cast<std::uint32_t>(csv.size()));
    m_lastError = result == DF_OK ? 0 : file.error();
    return result;
}
