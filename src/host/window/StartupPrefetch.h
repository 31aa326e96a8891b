#pragma once
// What the window needs at start, read ahead on other cores while Qt connects to the
// display: data.tlg (its text, variables and the store's records), for the window to
// take over, and fontconfig's configuration, which Qt's first font would otherwise read.
#include "CommandBridge.h"
#include "Data.h"
#include "SharedText.h"
#include "Text.h"

#include <map>
#include <optional>
#include <thread>

namespace horavel::host {

class StartupPrefetch {
  public:
    // The start-up variables, decoded, and the store's records read from `input`.
    struct StartupData {
        std::map<horavel::Text, horavel::SharedText> variables;
        std::optional<horavel::Data::Records> records;
        // How data.tlg was found: what the saves may do to it.
        CommandBridge::StartupRead howFound = CommandBridge::StartupRead::Unknown;
        // What was read, for the saves to tell another version put in its place.
        std::optional<CommandBridge::OnDisk> onDisk;
    };

    StartupPrefetch() = default;
    ~StartupPrefetch();
    StartupPrefetch(const StartupPrefetch&) = delete;
    StartupPrefetch& operator=(const StartupPrefetch&) = delete;

    // Reads data.tlg of the current directory on another thread. Without the folder's
    // lock, temporary files another process may be writing are left alone.
    void prefetchDataFile(bool folderLocked = true);
    // Waits for that reading (or reads now, if it was never started) and hands the
    // result over. Once.
    StartupData takeDataFile();

    // Reads fontconfig's configuration on another thread (nothing without fontconfig).
    void prefetchFontConfiguration();
    // Waits for that reading: called before any face is loaded.
    void awaitFontConfiguration();

  private:
    static StartupData readDataFile(bool folderLocked);

    std::thread m_reader;
    std::thread m_fontReader;
    bool m_folderLocked = true;
    StartupData m_dataFile;
};

} // namespace horavel::host
