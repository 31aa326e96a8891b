#include "CCommandBridge.h"

#include "CDataFile.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

std::string CCommandBridge::StartupText()
{
    std::string text;
    StartupText([&text](std::size_t size) { text.reserve(size); },
                [&text](std::string_view piece) { text.append(piece); });
    return text;
}

void CCommandBridge::StartupText(const std::function<void(std::size_t)>& expect,
                                 const std::function<void(std::string_view)>& take)
{
    const int dir = dirFd();
    // Whatever an earlier run was writing when it died is of no use now.
    CDataFile(dir).RemoveStaleTemporaries(kDataFileName);
    CDataFile(dir).RemoveStaleTemporaries(kBackupFileName);
    std::uint32_t size = 0;
    // No file, or a six-byte file (an empty store saves exactly "input="): no data.
    if (CDataFile(dir).QuerySize(kDataFileName, size) != DF_OK || size == 6) {
        constexpr std::string_view noData = "input=void";
        expect(noData.size());
        take(noData);
        return;
    }
    expect(size);
    // Should the read come back short, the bytes that did arrive are handed over. A zero
    // byte ends the text.
    CDataFile(dir).ReadPieces(kDataFileName, size, [&take](std::string_view piece) {
        const std::size_t end = piece.find('\0');
        take(piece.substr(0, end));
        return end == std::string_view::npos;
    });
}

int CCommandBridge::OnFSCommand(const std::string& command, const std::string& argument)
{
    const std::size_t length = std::strlen(argument.c_str());
    // Only "export", byte for byte, is a command; anything else is a data-file write.
    if (command != "export") {
        // The file as it was at start-up stays recoverable, whatever this run writes:
        // it may have been damaged, unreadable or wrongly emptied.
        if (!m_backupKept) {
            const int kept = CDataFile(dirFd()).KeepBackup(kDataFileName, kBackupFileName);
            if (kept == DF_FAILED)
                return DF_FAILED;
            m_backupKept = true;
        }
        return CDataFile(dirFd()).WriteWhole(kDataFileName, argument.data(),
                                             static_cast<std::uint32_t>(length));
    }
    // Export: a fresh Save As each time; cancelling writes nothing.
    if (!m_saveAs)
        return DF_OK;
    const std::optional<std::string> path = m_saveAs();
    if (!path || path->empty() || path->size() >= kExportPathSize)
        return DF_OK;
    // A relative answer still means the start-up directory, like data.tlg. 4. Nothing is
    // shown to the user, whatever happened: the result only goes to the log.
    return CDataFile(dirFd()).WriteWhole(*path, argument.data(), static_cast<std::uint32_t>(length));
}
