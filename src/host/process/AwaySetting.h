#pragma once
// `horavel --away-after MINUTES|off`: where the setting is kept and how it reads. It lives
// in $XDG_CONFIG_HOME/horavel/horavel.conf (else ~/.config/horavel/horavel.conf), a
// file of `key=value` lines, as the line `away-after=MINUTES` or `away-after=off`; a
// running Horavel reads it again whenever the file changes. Plain C++ on POSIX.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace horavel::host {

// The longest threshold taken: a day.
constexpr int kMostAwayMinutes = 24 * 60;

// The settings file; empty when neither XDG_CONFIG_HOME nor HOME says where.
std::string settingsPath();

// MINUTES as given: a whole number from 1 to kMostAwayMinutes, or "off" (`minutes`
// empty). False, with `why`, for anything else.
bool parseAwayAfter(std::string_view text, std::optional<int>& minutes, std::string* why);

// The threshold in the settings file's text; off when it has none or a wrong one.
std::optional<int> awayAfterIn(std::string_view settings);

// Sets the threshold in the file at `path`, keeping its other lines: the folders are
// made, and the file replaced whole (a temporary, then a rename). False, with `why`,
// when it cannot be written.
bool writeAwayAfter(const std::string& path, std::optional<int> minutes, std::string* why);

// The threshold as a running Horavel sees it: the file is read again only when it has
// changed (another inode, size or modification time), so asking often costs a stat.
class AwaySettingFile {
  public:
    explicit AwaySettingFile(std::string path) : m_path(std::move(path)) {}
    std::optional<int> minutes();

  private:
    std::string m_path;
    bool m_read = false;
    ino_t m_inode = 0;
    off_t m_size = -1;
    timespec m_modified{};
    std::optional<int> m_minutes;
};

} // namespace horavel::host
