#pragma once
// The host's file access: each operation opens the file, does one thing and closes it;
// the handle lives only in that operation.
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <string>
#include <string_view>

namespace horavel::host {

// What a file operation came to. The numbers are those the log shows.
enum class FileStatus : int {
    Ok = 0,
    NoFile = 1,    // the file cannot be opened for reading
    ShortRead = 2, // fewer bytes were read than asked for
    Failed = 4,    // a read or write failed, or the file cannot be opened for writing
    Changed = 8,   // data.tlg is not what was last read or written there: nothing was written
};

// A file operation's status, and why it failed.
struct FileResult {
    FileStatus status = FileStatus::Ok;
    // The system's error number when it failed (never 0 then, unless the reason is not
    // the system's: Changed); 0 when it worked.
    int error = 0;
    bool ok() const { return status == FileStatus::Ok; }
    int code() const { return static_cast<int>(status); }
    bool operator==(const FileResult&) const = default;
};

// Why an operation failed, in words for a person: the system's reason, or for Changed
// that another program changed the file.
std::string reasonOf(const FileResult& result);

// Which file a name led to, and as it was then: another file put in its place (a
// replace by rename), or the same one written in place, shows as a difference.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What a replace expects to find where the new file goes, so that it never replaces a
// version another program put there in the meantime.
struct ReplaceCheck {
    enum class Kind {
        Anything, // whatever is there goes (an export the user chose to overwrite)
        NoFile,   // nothing was there when last looked
        Same,     // the file of `identity` (what was last read or written there)
    };
    Kind kind = Kind::Anything;
    FileIdentity identity;
    // Where a version that turned up while a replace was being undone is kept: this
    // name, then with "-2", "-3" ... until one is free (empty: beside the temporary's
    // name, as "<name>.other-<pid>").
    std::string aside;
};

class DataFile {
  public:
    // Relative names are resolved against `dirFd` (a directory descriptor the caller
    // keeps open), or against the current directory when it is AT_FDCWD.
    explicit DataFile(int dirFd = AT_FDCWD) : m_dirFd(dirFd) {}

    // Only regular files are read: anything else (a FIFO, a device, a folder) is
    // NoFile, and opening never waits for a writer or a device. The error is then
    // EISDIR for a folder and EINVAL for any other file that is not a regular file.
    FileResult querySize(const std::string& name, std::uint64_t& size);
    // Reads up to `count` bytes; `read` receives how many arrived.
    FileResult readWhole(const std::string& name, char* buffer, std::uint32_t count,
                         std::uint32_t* read = nullptr);
    // Reads up to `count` bytes a piece at a time, handing each piece to `take` in order
    // until it returns false; `read` receives how many bytes were read.
    FileResult readPieces(const std::string& name, std::uint32_t count,
                          const std::function<bool(std::string_view)>& take, std::uint32_t* read = nullptr);
    static constexpr std::uint32_t kPieceSize = 64 * 1024;
    // The largest file read or copied whole: reads and writes count bytes in 32 bits.
    static constexpr std::uint64_t kMaxWholeSize = 0xFFFFFFFFu;
    // Replaces the file as a whole: the new content is written beside it, flushed to
    // disk and renamed over it, so a failure leaves the old file complete. A symbolic
    // link is written through: the link stays and the file it points to is replaced in
    // its own folder. A file that exists but may not be written, or is not a regular
    // file, is left alone (Failed). The new file has the old one's permissions from the
    // moment it exists (never wider, even while it is written); a new name gets
    // `newFileMode` less the umask.
    //
    // With a `check`, another file found in the name's place is never replaced: the
    // result is then Changed (error 0) and that file is where it was. Where the file
    // system can exchange two names in one step, the new file is exchanged with what
    // is there and what came out is looked at, so that nothing put there up to that
    // very moment is lost; elsewhere the name is looked at once more just before the
    // rename.
    FileResult writeWhole(const std::string& name, const char* data, std::uint32_t count,
                          const ReplaceCheck& check = {}, unsigned newFileMode = kNewFileMode);
    // Read and write for everyone, less the umask: as any program makes its files.
    static constexpr unsigned kNewFileMode = 0666;
    // After a writeWhole that worked: the identity of the file written, taken from the
    // file itself before it was renamed into place.
    const FileIdentity& written() const { return m_written; }
    // The identity of the regular file `name` leads to (through symbolic links);
    // NoFile when there is none.
    FileResult identify(const std::string& name, FileIdentity& identity);

    // Makes `backup` hold what `name` holds now, replacing an older backup: a hard link
    // where the file system allows one (it needs no read permission), a copy otherwise.
    // An older backup that is read-only is left as it is. NoFile when there is no
    // file to keep; Failed when it could not be kept.
    FileResult keepBackup(const std::string& name, const std::string& backup);

    // Removes the temporary files that a save of `name` interrupted by a crash left
    // behind. In the folder of `name` every such file goes when the caller holds the
    // folder's lock; without it, and in the folder a symbolic link leads to, only those
    // of processes that no longer run.
    void removeStaleTemporaries(const std::string& name, bool folderLocked = true);

  private:
    // The path of the file that `name` finally points to, following symbolic links;
    // empty when the chain is too long to follow.
    std::string resolveLinks(const std::string& name) const;
    // `mode` is the replaced file's mode bits; `newFile`: there was none, and the umask
    // applies to them.
    FileResult writeReplacing(const std::string& name, const char* data, std::uint32_t count, unsigned mode,
                              bool newFile, const ReplaceCheck& check);
    // Puts the temporary `temp` (already on disk) in the place of `name` as `check`
    // allows.
    FileResult putInPlace(const std::string& temp, const std::string& name, const ReplaceCheck& check);
    // Whether the file now under `name` is the one `check` expects.
    bool isExpected(const std::string& name, const ReplaceCheck& check);
    // Keeps the file under `temp` that is nobody's to remove under a name of its own.
    void keepAside(const std::string& temp, const std::string& name, const ReplaceCheck& check);

    // `status` with errno as its reason: only right after the call that failed and set it.
    static FileResult failed(FileStatus status);
    // `status` with `error`, the reason a check of this class's own found.
    static FileResult failedWith(FileStatus status, int error);

    int m_dirFd;
    FileIdentity m_written;
};

} // namespace horavel::host
