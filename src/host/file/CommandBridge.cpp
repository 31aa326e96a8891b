#include "CommandBridge.h"

#include "DataFile.h"
#include "HugePages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horavel::host {

namespace {

// What an empty store saves: a data file of exactly these six bytes holds no data.
constexpr std::string_view kEmptyStoreText = "input=";
// The start-up text when there is no data to hand over.
constexpr std::string_view kNoDataText = "input=void";
// Copies of other versions kept under one second's name before giving up.
constexpr int kConflictNames = 100;

} // namespace

CommandBridge::CommandBridge(ExportPrompt askExport) : m_askExport(std::move(askExport))
{
    m_startDirFd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

CommandBridge::~CommandBridge()
{
    if (m_startDirFd >= 0)
        ::close(m_startDirFd);
}

int CommandBridge::dirFd() const
{
    return m_startDirFd >= 0 ? m_startDirFd : AT_FDCWD;
}

CommandBridge::StartupRead CommandBridge::startupText(const std::function<void(std::size_t)>& expect,
                                                      const std::function<void(std::string_view)>& take,
                                                      bool folderLocked)
{
    const int dir = dirFd();
    // Whatever an earlier run was writing when it died is of no use now.
    DataFile(dir).removeStaleTemporaries(kDataFileName, folderLocked);
    DataFile(dir).removeStaleTemporaries(kBackupFileName, folderLocked);
    for (const char* other : kOtherBackupNames)
        DataFile(dir).removeStaleTemporaries(other, folderLocked);
    return readDataFile(expect, take);
}

CommandBridge::StartupRead CommandBridge::readDataFile(const std::function<void(std::size_t)>& expect,
                                                       const std::function<void(std::string_view)>& take)
{
    const int dir = dirFd();
    auto handOverNoData = [&] {
        expect(kNoDataText.size());
        take(kNoDataText);
    };
    DataFile file(dir);
    m_readError = 0;
    m_read.reset();
    // Taken before the bytes: should the file change while it is read, the next look
    // finds another identity and reads it again.
    OnDisk seen;
    const bool identified = m_keepRead && file.identify(kDataFileName, seen.identity).ok();
    // Whatever is found is what this process has seen there, read or not.
    const auto keepSeen = [&](bool whole) {
        if (!identified)
            return;
        seen.whole = whole;
        m_read = std::move(seen);
    };
    std::uint64_t size = 0;
    if (const FileResult sized = file.querySize(kDataFileName, size); !sized.ok()) {
        handOverNoData();
        keepSeen(false);
        m_readError = sized.error;
        // Only a name that leads nowhere is no file: a folder, a FIFO or a file that may
        // not be read is there, and unreadable.
        return m_readError == ENOENT ? StartupRead::NoFile : StartupRead::Unreadable;
    }
    // A file beyond what a read can take would come back cut short, and its rest would
    // be lost to the next save: it is not read at all, and never replaced.
    if (size > DataFile::kMaxWholeSize) {
        handOverNoData();
        keepSeen(false);
        return StartupRead::TooLarge;
    }
    // A file the size of what an empty store saves is taken for no data, whatever its
    // bytes: they are not looked at, so it counts as not read.
    if (size == kEmptyStoreText.size()) {
        handOverNoData();
        keepSeen(false); // no bytes: it holds no projects, whatever they are
        return StartupRead::EmptySize;
    }
    expect(size);
    if (identified) {
        seen.bytes->reserve(size);
        host::adviseHugePages(seen.bytes->data(), seen.bytes->capacity());
    }
    // Should the read come back short, the bytes that did arrive are handed over. A zero
    // byte ends the text.
    bool cut = false;
    m_keepsPieces = identified;
    const FileResult read =
        file.readPieces(kDataFileName, static_cast<std::uint32_t>(size), [&](std::string_view piece) {
            const std::size_t end = piece.find('\0');
            if (identified)
                seen.bytes->append(piece.substr(0, end));
            take(piece.substr(0, end));
            cut = end != std::string_view::npos;
            return !cut;
        });
    m_keepsPieces = false;
    m_readError = read.error;
    const bool whole = read.ok() && !cut;
    keepSeen(whole);
    if (read.status == FileStatus::NoFile)
        return StartupRead::Unreadable;
    return whole ? StartupRead::Whole : StartupRead::Partial;
}

const CommandBridge::OnDisk* CommandBridge::changeOnDisk()
{
    DataFile file(dirFd());
    FileIdentity now;
    // Nothing there, or nothing readable in its place: no projects to take, and the
    // write itself refuses what it must not replace.
    if (!file.identify(kDataFileName, now).ok())
        return nullptr;
    if (m_known && m_known->identity == now)
        return nullptr;
    if (m_change && m_change->identity == now)
        return &*m_change; // read already
    OnDisk seen;
    seen.identity = now;
    if (now.size <= kMaxOtherVersionSize) {
        std::string& bytes = *seen.bytes;
        bytes.resize(now.size);
        std::uint32_t got = 0;
        const FileResult read =
            file.readWhole(kDataFileName, bytes.data(), static_cast<std::uint32_t>(now.size), &got);
        bytes.resize(got);
        const std::size_t zero = bytes.find('\0');
        seen.whole = read.ok() && zero == std::string::npos;
        if (zero != std::string::npos)
            bytes.resize(zero);
    }
    // The same bytes under another identity (copied back, touched): nothing changed.
    if (seen.whole && m_known && m_known->whole && *seen.bytes == *m_known->bytes) {
        m_known->identity = now;
        m_change.reset();
        return nullptr;
    }
    m_change = std::move(seen);
    return &*m_change;
}

void CommandBridge::acceptChange()
{
    if (!m_change)
        return;
    m_known = std::move(m_change);
    m_change.reset();
}

namespace {

// "data.tlg.conflict-<date>-<time>", the local time now.
std::string conflictBaseName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return std::string(CommandBridge::kDataFileName) + ".conflict-" + stamp;
}

} // namespace

CommandBridge::Kept CommandBridge::keepConflictCopy()
{
    const std::string base = conflictBaseName();
    for (int n = 1; n < kConflictNames; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        if (::fstatat(dirFd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue; // an earlier conflict's copy stays
        DataFile file(dirFd());
        if (const FileResult kept = file.keepBackup(kDataFileName, name); !kept.ok())
            return {{}, kept.error};
        return {std::move(name), 0};
    }
    return {{}, EEXIST};
}

void CommandBridge::log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

FileResult CommandBridge::keepBackup()
{
    if (m_backupKept)
        return {};
    // The start-up file stays recoverable, whatever this run writes: it may have been
    // damaged, unreadable or wrongly emptied. One too large to read is never replaced.
    if (m_startup == StartupRead::TooLarge)
        return {FileStatus::Failed, EFBIG};
    const FileResult first = DataFile(dirFd()).keepBackup(kDataFileName, kBackupFileName);
    FileResult kept = first;
    if (kept.status == FileStatus::Failed) {
        for (const char* other : kOtherBackupNames) {
            kept = DataFile(dirFd()).keepBackup(kDataFileName, other);
            if (kept.status != FileStatus::Failed) {
                log(std::string("the start-up data file is kept as ") + other + ", since " + kBackupFileName +
                    " cannot be replaced: " + std::strerror(first.error));
                break;
            }
        }
    }
    if (kept.status != FileStatus::Failed) {
        m_backupKept = true;
        return {};
    }
    // Nothing of a file read whole can be lost: the store holds all of it.
    if (m_startup == StartupRead::Whole) {
        log(std::string("saving without a backup of the start-up data file: ") + std::strerror(first.error));
        m_backupKept = true;
        return {};
    }
    return first;
}

FileResult CommandBridge::writeDataFile(std::string_view payload)
{
    if (changeOnDisk())
        return {FileStatus::Changed, 0};
    if (const FileResult backup = keepBackup(); !backup.ok())
        return backup;
    // Whatever another program puts in data.tlg's place up to the moment this save's
    // file takes it is seen, and not replaced.
    ReplaceCheck check;
    check.kind = m_known ? ReplaceCheck::Kind::Same : ReplaceCheck::Kind::NoFile;
    if (m_known)
        check.identity = m_known->identity;
    check.aside = conflictBaseName();
    DataFile file(dirFd());
    const FileResult result =
        file.writeWhole(kDataFileName, payload.data(), static_cast<std::uint32_t>(payload.size()), check);
    if (result.status == FileStatus::Changed)
        changeOnDisk(); // read, to be joined as any other version
    if (result.ok()) {
        // Copied into the room the last save's bytes took, which mostly fits, unless
        // others still share those: while a project is timed, every save of a long list
        // would otherwise take the memory anew and fault in each of its pages.
        if (m_known && m_known->bytes.use_count() == 1) {
            m_known->identity = file.written();
            m_known->bytes->assign(payload);
            m_known->whole = true;
        } else {
            m_known = OnDisk{file.written(), std::make_shared<std::string>(payload), true};
        }
        m_change.reset();
    }
    return result;
}

FileResult CommandBridge::saveUnsaved()
{
    if (!m_unsaved)
        return {};
    const FileResult result = writeDataFile(*m_unsaved);
    if (result.ok())
        m_unsaved.reset();
    else
        m_unsavedFailure = result;
    return result;
}

CommandBridge::Kept CommandBridge::keepUnsavedAside(std::string_view stateHome, std::string_view home)
{
    if (!m_unsaved)
        return {};
    std::string folder;
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    if (!stateHome.empty() && stateHome.front() == '/')
        folder = stateHome;
    else if (!home.empty() && home.front() == '/')
        folder = std::string(home) + "/.local/state";
    else
        return {{}, ENOENT};
    folder += "/horavel";
    // Made as `mkdir -p` would, private to the user where it is new.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return {{}, errno};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::string path =
        folder + "/data-" + stamp + "-" + std::to_string(static_cast<long>(::getpid())) + ".tlg";
    // No more open to others than data.tlg is: a private list stays private.
    unsigned mode = DataFile::kNewFileMode;
    if (struct stat st{}; ::fstatat(dirFd(), kDataFileName, &st, 0) == 0)
        mode = (st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) | S_IRUSR | S_IWUSR;
    DataFile file;
    if (const FileResult written =
            file.writeWhole(path, m_unsaved->data(), static_cast<std::uint32_t>(m_unsaved->size()), {}, mode);
        !written.ok())
        return {{}, written.error};
    return {std::move(path), 0};
}

std::string_view CommandBridge::writtenPart(std::string_view argument)
{
    return argument.substr(0, argument.find('\0'));
}

FileResult CommandBridge::onCommand(const std::string& command, std::string_view argument)
{
    // Only "export", byte for byte, is a command; anything else is a data-file write.
    if (command != "export") {
        const std::string_view payload = writtenPart(argument);
        const FileResult result = writeDataFile(payload);
        if (result.ok()) {
            m_unsaved.reset();
        } else {
            m_unsaved = std::string(payload); // the latest state wins over an older one
            m_unsavedFailure = result;
        }
        return result;
    }
    // Export: the user is asked where it goes, and the bytes are written once they answer.
    if (m_askExport)
        m_askExport(std::string(argument)); // every byte: a name may hold a zero byte
    return {};
}

FileResult CommandBridge::writeExport(const std::string& path, std::string_view csv)
{
    if (path.empty())
        return {};
    // Nothing is shown to the user, whatever happened: the result only goes to the log.
    return DataFile(dirFd()).writeWhole(path, csv.data(), static_cast<std::uint32_t>(csv.size()));
}

} // namespace horavel::host
