#pragma once
// The host's side of the text contract: the start-up text going in, and the commands
// coming out. Plain C++ so that it is tested without a window.
#include <functional>
#include <optional>
#include <string>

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

    // "input=void" when data.tlg is missing or exactly six bytes long; otherwise the
    // file's bytes up to the first zero byte (8-bit text).
    std::string StartupText();

    // "export" (exactly) asks for a file and writes the argument there; every other
    // name writes the argument to data.tlg. Both stop at the argument's first zero byte.
    void OnFSCommand(const std::string& command, const std::string& argument);

    static constexpr const char* kDataFileName = "data.tlg";
    static constexpr std::size_t kExportPathSize = 512;

private:
    SaveAsPrompt m_saveAs;
    int m_startDirFd = -1;
};
