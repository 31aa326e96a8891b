#pragma once
// The host's file access: each operation opens the file, does one thing and closes it.
#include <cstdint>
#include <string>

enum DataFileResult : int {
    DF_OK = 0,
    DF_NO_FILE = 1,    // the file cannot be opened for reading
    DF_SHORT_READ = 2, // fewer bytes were read than asked for
    DF_FAILED = 4,     // a read or write failed, or the file cannot be opened for writing
};

class CDataFile {
public:
    // Relative names are resolved against `dirFd` (a directory descriptor the caller
    // keeps open), or against the current directory when it is -100 (AT_FDCWD).
    explicit CDataFile(int dirFd = -100) : m_dirFd(dirFd) {}

    int QuerySize(const std::string& name, std::uint32_t& size);
    // Reads up to `count` bytes; `read` receives how many arrived.
    int ReadWhole(const std::string& name, char* buffer, std::uint32_t count, std::uint32_t* read = nullptr);
    // Replaces the file as a whole: the new content is written beside it, flushed to
    // disk and renamed over it, so a failure leaves the old file complete. A file
    // that exists but may not be written is left alone (DF_FAILED).
    int WriteWhole(const std::string& name, const char* data, std::uint32_t count);

private:
    int m_dirFd;
    int m_hFile = -1;
};
