#pragma once
// The host's side of the text contract: the start-up text going in, and the commands
// coming out. Plain C++ so that it is tested without a window.
#include "DataFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace horavel::host {

class CommandBridge {
  public:
    // Asks the user where an export's CSV bytes go, and returns at once: the answer
    // comes later, through writeExport().
    using ExportPrompt = std::function<void(std::string csv)>;

    // Remembers the current working directory, so that data.tlg is always the file of
    // the directory the process started in, wherever the current directory goes later.
    explicit CommandBridge(ExportPrompt askExport);
    ~CommandBridge();
    CommandBridge(const CommandBridge&) = delete;
    CommandBridge& operator=(const CommandBridge&) = delete;

    // How data.tlg was found at start-up.
    enum class StartupRead {
        Unknown,    // not read by this process (yet)
        NoFile,     // there was none
        Whole,      // every byte of it is in the start-up text
        Partial,    // it was not read to its end, or a zero byte cut the text short
        EmptySize,  // it has the size of what an empty store saves: its bytes are not read
        Unreadable, // it is there but cannot be read (no permission, not a regular file)
        TooLarge,   // it is larger than a read can take: the text is "input=void"
    };

    // The start-up text: "input=void" when data.tlg is missing, not a regular file, too
    // large or exactly six bytes long; otherwise the file's bytes up to the first zero
    // byte (8-bit text). Handed over as it is read rather than whole, so that a large
    // file is converted without a copy of its bytes: `expect` first receives the most
    // bytes that can follow, then `take` each piece in order. Returns how the file was
    // found, for startupWas() of the bridge that saves. Also clears away what saves
    // interrupted by a crash left behind (only those of ended processes when
    // `folderLocked` is false: another Horavel may be saving).
    StartupRead startupText(const std::function<void(std::size_t)>& expect,
                            const std::function<void(std::string_view)>& take, bool folderLocked = true);
    // The same reading without clearing anything away: it writes nothing at all.
    StartupRead readDataFile(const std::function<void(std::size_t)>& expect,
                             const std::function<void(std::string_view)>& take);
    // Why the last readDataFile or StartupText found the file NoFile, Unreadable or
    // Partial: the system's error number (EISDIR for a folder, EINVAL for another file
    // that is not a regular file); 0 when it was read whole or cut by a zero byte.
    int readError() const { return m_readError; }

    // data.tlg as this process last read or wrote it, to tell when another program (a
    // sync tool, another machine's Horavel) has put something else in its place.
    struct OnDisk {
        FileIdentity identity;
        // What was read: up to a zero byte, or none at all. Others may share them (the
        // start-up text shows the very bytes read): while they do, new bytes are put in
        // their place rather than written over them.
        std::shared_ptr<std::string> bytes = std::make_shared<std::string>();
        bool whole = false; // every byte of the file is in `bytes`
        // Found not to join with the store: not parsed again until another takes its place.
        bool refused = false;
    };
    // Makes readDataFile and StartupText keep the identity of the file they read (taken
    // before reading) and its bytes, for takeRead().
    void keepRead() { m_keepRead = true; }
    // While those calls hand the file's pieces over: whether the bridge keeps them too,
    // so that a caller may share the kept bytes instead of making a copy of its own.
    bool keepsPieces() const { return m_keepsPieces; }
    std::optional<OnDisk> takeRead() { return std::exchange(m_read, std::nullopt); }

    // What start-up found, when another bridge read it: decides what the saves of this
    // one may do to data.tlg, and is what they compare data.tlg with.
    void startupWas(StartupRead read, std::optional<OnDisk> seen = std::nullopt)
    {
        m_startup = read;
        m_known = std::move(seen);
    }
    // Whether data.tlg is another file than the one last read or written here (another
    // identity, and other bytes); then it is read, kept for change(), and returned. It
    // is read once: asked again while the same file is there, the kept one is returned.
    // One larger than kMaxOtherVersionSize is not read at all (it does not come whole,
    // and so cannot be joined): a version of that size is no list a window's thread
    // should stop for. Nothing when it is the same, or when there is no regular file to
    // read.
    const OnDisk* changeOnDisk();
    static constexpr std::uint64_t kMaxOtherVersionSize = 256u << 20;
    // The version changeOnDisk() found cannot be joined with the store: it is left as
    // it is until a save must replace it, and not looked into again meanwhile.
    void refuseChange()
    {
        if (m_change)
            m_change->refused = true;
    }
    // The other file found by the last changeOnDisk() or data-file write (Changed).
    const OnDisk* change() const { return m_change ? &*m_change : nullptr; }
    // What data.tlg held when last read or written here; null when nothing was.
    const OnDisk* known() const { return m_known ? &*m_known : nullptr; }
    // That file's projects are now in the store: it is what data.tlg is known to hold,
    // and a save may replace it.
    void acceptChange();
    // A file kept aside: its name or path, empty when it could not be kept, and then
    // the system's error number saying why.
    struct Kept {
        std::string path;
        int error = 0;
    };
    // Keeps what data.tlg holds now beside it as data.tlg.conflict-<date>-<time> (a
    // link, or a copy), so that a save may replace it without losing it. When it could
    // not be kept, the change stays and no save replaces it.
    Kept keepConflictCopy();

    // "export" (exactly) hands the argument to the export prompt; every other
    // name writes the argument to data.tlg, unless data.tlg is no longer what this
    // bridge last read or wrote there (Changed, see changeOnDisk()): a save never
    // replaces a file it has not read. A data-file write stops at the argument's first
    // zero byte (the file's text ends there when read); an export takes every byte.
    // The first write of data.tlg in a run first keeps the file as it was as
    // data.tlg.bak (or, where that name cannot be used, data.tlg.bak.1 or .2). A
    // start-up file that was not read whole is not replaced while no backup can be
    // kept, one too large to read never; one read whole is saved regardless. Returns
    // the write's result (Ok for an export, which is only asked for).
    FileResult onCommand(const std::string& command, std::string_view argument);
    // The export's answer: writes `csv` to `path` as a whole (a relative path lies in
    // the start-up directory, like data.tlg). An empty path writes nothing.
    FileResult writeExport(const std::string& path, std::string_view csv);
    // Whether the last data-file write failed: its payload is kept, and nothing on disk
    // holds it yet.
    bool hasUnsaved() const { return m_unsaved.has_value(); }
    // Tries the kept payload again (Ok when there is none); a write that works lets
    // it go. A later data-file write replaces it, as it holds a later state.
    FileResult saveUnsaved();
    // Why the kept payload could not be written, the last time it was tried.
    FileResult unsavedFailure() const { return m_unsavedFailure; }
    // For the way out when the kept payload still cannot be written: puts it in a new
    // file under `stateHome`/horavel (XDG_STATE_HOME, when absolute), or else
    // `home`/.local/state/horavel, which may lie on another file system. data.tlg is not
    // touched. The path is empty when there was nothing kept (error 0), or it could not
    // be written.
    Kept keepUnsavedAside(std::string_view stateHome, std::string_view home);
    // The bytes of a command's argument that it writes: those before the first zero byte.
    static std::string_view writtenPart(std::string_view argument);
    // Where the bridge says what it did about the backup; nowhere when not set.
    void setLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }

    static constexpr const char* kDataFileName = "data.tlg";
    static constexpr const char* kBackupFileName = "data.tlg.bak";
    // The other names a backup is kept under when kBackupFileName cannot be used.
    static constexpr const char* kOtherBackupNames[] = {"data.tlg.bak.1", "data.tlg.bak.2"};

  private:
    int dirFd() const;
    // Keeps the start-up file as a backup before the run's first save; a failure means
    // the save must not happen.
    FileResult keepBackup();
    // The backup, then the whole-file replace of data.tlg.
    FileResult writeDataFile(std::string_view payload);
    void log(const std::string& line) const;

    ExportPrompt m_askExport;
    std::function<void(const std::string&)> m_log;
    int m_startDirFd = -1;
    StartupRead m_startup = StartupRead::Unknown;
    bool m_backupKept = false;
    std::optional<std::string> m_unsaved; // the payload of the last data-file write, when it failed
    bool m_keepRead = false;
    bool m_keepsPieces = false;
    std::optional<OnDisk> m_read;   // what the last read kept, when asked to
    std::optional<OnDisk> m_known;  // what data.tlg held when last read or written here
    std::optional<OnDisk> m_change; // another file found in its place, not yet accepted
    FileResult m_unsavedFailure;
    int m_readError = 0;
};

} // namespace horavel::host
