#pragma once
// What main() sets going before the application object exists, for the window to take
// over: the process's start, and data.tlg read on another core while Qt connects to
// the display.
#include "CCommandBridge.h"
#include "Data.h"
#include "Text.h"

#include <chrono>
#include <map>
#include <optional>
#include <thread>

class StartupPrefetch {
  public:
    // The start-up variables, decoded, and the store's records read from `input`.
    struct DataFile {
        std::map<horavel::Text, horavel::Text> variables;
        std::optional<horavel::Data::Records> records;
        // How data.tlg was found: what the saves may do to it.
        CCommandBridge::StartupRead howFound = CCommandBridge::StartupRead::Unknown;
    };

    StartupPrefetch() = default;
    ~StartupPrefetch();
    StartupPrefetch(const StartupPrefetch&) = delete;
    StartupPrefetch& operator=(const StartupPrefetch&) = delete;

    // The interface's clock counts from here: when this was made.
    std::chrono::steady_clock::time_point started() const { return m_started; }
    // Reads data.tlg of the current directory on another thread. Without the folder's
    // lock, temporary files another process may be writing are left alone.
    void prefetchDataFile(bool folderLocked = true);
    // Waits for that reading (or reads now, if it was never started) and hands the
    // result over. Once.
    DataFile takeDataFile();

  private:
    static DataFile readDataFile(bool folderLocked);

    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::thread m_reader;
    bool m_folderLocked = true;
    DataFile m_dataFile;
};
