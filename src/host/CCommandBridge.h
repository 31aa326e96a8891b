#pragma once
// The host's side of the text contract: the start-up text going in, and the commands
// coming out. Plain C++ so that it is tested without a window.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CCommandBridge {
  public:
    // Asks the user for the export file; nothing when cancelled. Runs a nested loop.
    using SaveAsPrompt = std::function<std::optional<std::string>()>;

    // Remembers the current working directory, so that data.tlg is always the file of
    // the directory the process started in, wherever the current directory goes later.
    explicit CCommandBridge(SaveAsPrompt saveAs);
    ~CCommandBridge();
    CCommandBridge(const CCommandBridge&) = delete;
    CCommandBridge& operator=(const CCommandBridge&) = delete;

    // "input=void" when data.tlg is missing, not a regular file or exactly six bytes
    // long; otherwise the file's bytes up to the first zero byte (8-bit text). Also
    // clears away what saves interrupted by a crash left behind.
    std::string StartupText();
    // The same text, handed over as it is read rather than whole, so that a large file
    // is converted without a copy of its bytes: `expect` first receives the most bytes
    // that can follow, then `take` each piece in order.
    void StartupText(const std::function<void(std::size_t)>& expect,
                     const std::function<void(std::string_view)>& take);

    // "export" (exactly) asks for a file and writes the argument there; every other
    // name writes the argument to data.tlg. Both stop at the argument's first zero byte.
    // The first write of data.tlg in a run first keeps the file as it was as
    // data.tlg.bak, and does not replace it while that cannot be done. Returns the
    // write's DF_ code (DF_OK for a cancelled export), for the caller to log.
    int OnFSCommand(const std::string& command, const std::string& argument);

    static constexpr const char* kDataFileName = "data.tlg";
    static constexpr const char* kBackupFileName = "data.tlg.bak";
    static constexpr std::size_t kExportPathSize = 512;

  private:
    int dirFd() const;

    SaveAsPrompt m_saveAs;
    int m_startDirFd = -1;
    bool m_backupKept = false;
};
