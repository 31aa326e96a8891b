#include "CommandBridge.h"
#include "DataFile.h"
#include "StartupTextOf.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace horavel::host;

namespace horavel::test {
namespace {

TEST(StartupHandOver, ByFileContent)
{
    // Longer than a few of the pieces a file is read in, and not a whole number of them.
    std::string large = "input=";
    while (large.size() < 3 * DataFile::kPieceSize + 1000)
        large += "Project " + std::to_string(large.size()) + '\x80';
    using Read = CommandBridge::StartupRead;
    struct Case {
        const char* label;
        bool exists;
        std::string bytes;
        std::string expected;
        Read read;
    };
    const Case cases[] = {
        {"missing file", false, "", "input=void", Read::NoFile},
        {"empty store", true, "input=", "input=void", Read::EmptySize},
        {"any six bytes", true, "abcdef", "input=void", Read::EmptySize},
        {"five bytes", true, "abcde", "abcde", Read::Whole},
        {"seven bytes", true, "abcdefg", "abcdefg", Read::Whole},
        {"empty file", true, "", "", Read::Whole},
        {"zero byte ends the text", true, std::string("input=ab\0cd", 11), "input=ab", Read::Partial},
        {"payload as written", true, "input=A\x80\xE9", "input=A\x80\xE9", Read::Whole},
        // Large files are read a piece at a time.
        {"many pieces", true, large, large, Read::Whole},
        {"zero byte in a later piece", true, large.substr(0, 150'000) + '\0' + large,
         large.substr(0, 150'000), Read::Partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ScopedCwd cwd(dir.path);
        if (c.exists)
            dir.write("data.tlg", c.bytes);
        std::string text;
        const Read read = CommandBridge(nullptr).startupText([](std::size_t) {},
                                                             [&](std::string_view piece) { text += piece; });
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(read, c.read);
    }
}

// What is there in place of data.tlg but cannot be read is not "no file", whatever errno
// held before the read: the window's start-up and the report both go by this.
TEST(StartupHandOver, SomethingThatIsNoRegularFileIsUnreadable)
{
    using Read = CommandBridge::StartupRead;
    struct Case {
        const char* label;
        std::function<void(const TempDir&)> make;
        int staleErrno;
        Read read;
        int error;
    };
    const Case cases[] = {
        {"folder", [](const TempDir& d) { std::filesystem::create_directory(d.path / "data.tlg"); }, ENOENT,
         Read::Unreadable, EISDIR},
        {"fifo", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d.path / "data.tlg").c_str(), 0600), 0); },
         ENOENT, Read::Unreadable, EINVAL},
        {"device",
         [](const TempDir& d) { std::filesystem::create_symlink("/dev/null", d.path / "data.tlg"); }, ENOENT,
         Read::Unreadable, EINVAL},
        {"missing", [](const TempDir&) {}, EISDIR, Read::NoFile, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ScopedCwd cwd(dir.path);
        c.make(dir);
        for (const bool atStartUp : {true, false}) {
            SCOPED_TRACE(atStartUp ? "StartupText" : "readDataFile");
            CommandBridge bridge(nullptr);
            std::string text;
            const auto take = [&text](std::string_view piece) { text += piece; };
            errno = c.staleErrno;
            const Read read = atStartUp ? bridge.startupText([](std::size_t) {}, take)
                                        : bridge.readDataFile([](std::size_t) {}, take);
            EXPECT_EQ(read, c.read);
            EXPECT_EQ(bridge.readError(), c.error);
            EXPECT_EQ(text, "input=void");
        }
    }
}

TEST(CommandBridge, EveryNameButExportWritesTheDataFile)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    int asked = 0;
    CommandBridge bridge([&](const std::string&) { ++asked; });
    for (const char* name : {"flush", "Export", "EXPORT", "export ", "", "anything"}) {
        const std::string arg = std::string("input=") + name;
        bridge.onCommand(name, arg);
        EXPECT_EQ(dir.read("data.tlg"), arg) << name;
    }
    EXPECT_EQ(asked, 0);
    bridge.onCommand("flush", std::string("input=a\0b", 9));
    EXPECT_EQ(dir.read("data.tlg"), "input=a");
    bridge.onCommand("flush", "");
    EXPECT_EQ(dir.read("data.tlg"), "");
    bridge.onCommand("flush", "input=");
    EXPECT_EQ(startupTextOf(bridge), "input=void");
}

TEST(CommandBridge, ExportAsksAndWritesTheChosenFileOnly)
{
    TempDir dir, other;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=keep");
    std::vector<std::string> asked;
    CommandBridge bridge([&](std::string csv) { asked.push_back(std::move(csv)); });
    // Asking writes nothing: the bytes wait for the answer, every one of them (a name
    // may hold a zero byte).
    EXPECT_EQ(bridge.onCommand("export", std::string("\"a\"\r\n\"\0\"\r\n", 10)).status, FileStatus::Ok);
    ASSERT_EQ(asked, std::vector<std::string>{std::string("\"a\"\r\n\"\0\"\r\n", 10)});
    EXPECT_EQ(dir.entries(), 1u);
    EXPECT_EQ(other.entries(), 0u);

    EXPECT_EQ(bridge.writeExport((other.path / "report.csv").string(), asked.front()).status, FileStatus::Ok);
    EXPECT_EQ(other.read("report.csv"), asked.front());
    EXPECT_EQ(dir.read("data.tlg"), "input=keep");
    EXPECT_FALSE(bridge.hasUnsaved());

    // No path (a cancelled dialog) writes nothing.
    EXPECT_EQ(bridge.writeExport("", "changed").status, FileStatus::Ok);
    EXPECT_EQ(other.read("report.csv"), asked.front());
    EXPECT_EQ(dir.entries(), 1u);
    EXPECT_EQ(other.entries(), 1u);
}

// Any path the system takes is written, however long, and a write that fails leaves
// nothing behind and says why.
TEST(CommandBridge, ALongExportPathIsWrittenAndAFailedExportLeavesNothing)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    std::filesystem::path folder;
    for (int i = 0; i < 12; ++i)
        folder /= std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(dir.path / folder);
    const std::string answer = (folder / "report.csv").string();
    ASSERT_GT(answer.size(), 700u);
    CommandBridge bridge(nullptr);
    EXPECT_EQ(bridge.writeExport(answer, "\"a\"\r\n").status, FileStatus::Ok);
    EXPECT_EQ(dir.read((folder / "report.csv").string()), "\"a\"\r\n");

    EXPECT_EQ(bridge.writeExport("missing/report.csv", "\"a\"\r\n"),
              (FileResult{FileStatus::Failed, ENOENT}));
    std::filesystem::create_directory(dir.path / "full");
    std::filesystem::create_directory(dir.path / "full/report.csv"); // cannot be replaced
    EXPECT_EQ(bridge.writeExport("full/report.csv", "\"a\"\r\n").status, FileStatus::Failed);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "full"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(CommandBridge, DataFileStaysInTheStartDirectory)
{
    TempDir start, elsewhere;
    ScopedCwd cwd(start.path);
    CommandBridge bridge(nullptr);
    {
        ScopedCwd moved(elsewhere.path);
        bridge.onCommand("flush", "input=x");
        EXPECT_EQ(startupTextOf(bridge), "input=x");
    }
    EXPECT_EQ(start.read("data.tlg"), "input=x");
    EXPECT_EQ(elsewhere.entries(), 0u);
}

TEST(CommandBridge, FirstSaveKeepsTheStartUpFileAsBackup)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=three projects");
    dir.write("data.tlg.bak", "input=from an older run");
    {
        CommandBridge bridge(nullptr);
        (void)startupTextOf(bridge);
        EXPECT_EQ(bridge.onCommand("flush", "input=first save").status, FileStatus::Ok);
        EXPECT_EQ(bridge.onCommand("flush", "input=second save").status, FileStatus::Ok);
        EXPECT_EQ(dir.read("data.tlg"), "input=second save");
        EXPECT_EQ(dir.read("data.tlg.bak"), "input=three projects");
    }
    // The next run keeps what this one left.
    CommandBridge next(nullptr);
    (void)startupTextOf(next);
    EXPECT_EQ(next.onCommand("flush", "input=next run").status, FileStatus::Ok);
    EXPECT_EQ(dir.read("data.tlg.bak"), "input=second save");
    EXPECT_EQ(dir.entries(), 2u);
}

TEST(CommandBridge, NoBackupWithoutAFile)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    CommandBridge bridge(nullptr);
    EXPECT_EQ(startupTextOf(bridge), "input=void");
    EXPECT_EQ(bridge.onCommand("flush", "input=new").status, FileStatus::Ok);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "data.tlg.bak"));
}

// Where data.tlg.bak cannot be replaced (here a folder), the backup goes under the next
// name; where none can be used, a file read whole is saved anyway, and one that was not
// read whole stays as it is until a backup can be kept.
TEST(CommandBridge, ABackupThatCannotBeKeptBlocksOnlyAFileNotReadWhole)
{
    using Read = CommandBridge::StartupRead;
    auto occupy = [](const TempDir& dir, const std::string& name) {
        std::filesystem::create_directory(dir.path / name);
        dir.write(name + "/x", "");
    };
    struct Case {
        const char* label;
        std::string startup; // data.tlg at start
        int namesTaken;      // of data.tlg.bak, .bak.1, .bak.2
        FileStatus result;
        const char* backupIn; // where the start-up file is kept; null for nowhere
    };
    const Case cases[] = {
        {"read whole, backup name taken", "input=start", 1, FileStatus::Ok, "data.tlg.bak.1"},
        {"read whole, two names taken", "input=start", 2, FileStatus::Ok, "data.tlg.bak.2"},
        {"read whole, no name free", "input=start", 3, FileStatus::Ok, nullptr},
        {"cut short by a zero byte, backup name taken", std::string("input=start\0rest", 16), 1,
         FileStatus::Ok, "data.tlg.bak.1"},
        {"cut short by a zero byte, no name free", std::string("input=start\0rest", 16), 3,
         FileStatus::Failed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ScopedCwd cwd(dir.path);
        const std::string& startup = c.startup;
        dir.write("data.tlg", startup);
        const char* names[] = {"data.tlg.bak", "data.tlg.bak.1", "data.tlg.bak.2"};
        for (int i = 0; i < c.namesTaken; ++i)
            occupy(dir, names[i]);
        std::vector<std::string> logged;
        CommandBridge bridge(nullptr);
        bridge.setLog([&](const std::string& line) { logged.push_back(line); });
        (void)startupTextOf(bridge);
        EXPECT_EQ(bridge.onCommand("flush", "input=changed").status, c.result);
        EXPECT_EQ(dir.read("data.tlg"), c.result == FileStatus::Ok ? "input=changed" : startup);
        if (c.backupIn) {
            EXPECT_EQ(dir.read(c.backupIn), startup);
        }
        EXPECT_EQ(logged.size(), c.namesTaken > 0 && (c.backupIn || c.result == FileStatus::Ok) ? 1u : 0u);
    }
    // Not told how start-up went, the bridge takes the file as not read whole.
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=start");
    for (const char* name : {"data.tlg.bak", "data.tlg.bak.1", "data.tlg.bak.2"})
        occupy(dir, name);
    CommandBridge unknown(nullptr);
    // Not even read, the file is never replaced.
    EXPECT_EQ(unknown.onCommand("flush", "input=changed").status, FileStatus::Changed);
    unknown.keepRead();
    const auto readAgain = [&unknown] {
        (void)unknown.readDataFile([](std::size_t) {}, [](std::string_view) {});
        return unknown.takeRead();
    };
    unknown.startupWas(Read::Unknown, readAgain());
    EXPECT_EQ(unknown.onCommand("flush", "input=changed").status, FileStatus::Failed);
    unknown.startupWas(Read::Whole, readAgain());
    EXPECT_EQ(unknown.onCommand("flush", "input=changed").status, FileStatus::Ok);
}

// A backup the user made read-only stays, as a read-only data.tlg does: the start-up
// file is kept under the next name instead.
TEST(CommandBridge, AReadOnlyBackupIsKeptAndTheNextNameTaken)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=start");
    dir.write("data.tlg.bak", "input=kept by hand");
    std::filesystem::permissions(dir.path / "data.tlg.bak", std::filesystem::perms::owner_read);
    std::vector<std::string> logged;
    CommandBridge bridge(nullptr);
    bridge.setLog([&](const std::string& line) { logged.push_back(line); });
    (void)startupTextOf(bridge);
    EXPECT_EQ(bridge.onCommand("flush", "input=changed").status, FileStatus::Ok);
    EXPECT_EQ(dir.read("data.tlg.bak"), "input=kept by hand");
    EXPECT_EQ(dir.read("data.tlg.bak.1"), "input=start");
    EXPECT_EQ(dir.read("data.tlg"), "input=changed");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("data.tlg.bak.1"), std::string::npos) << logged[0];
}

// Makes data.tlg refuse writes (its mode bits count even for root) or take them again.
void setWritable(const std::filesystem::path& file, bool writable)
{
    using std::filesystem::perms;
    std::filesystem::permissions(file, writable ? perms::owner_read | perms::owner_write : perms::owner_read);
}

// A save that failed is not forgotten: its payload, or a later one's, waits until a try
// works, and nothing but a whole save ever replaces data.tlg.
TEST(CommandBridge, AFailedSaveIsKeptUntilATryWorks)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=start");
    CommandBridge bridge(nullptr);
    (void)startupTextOf(bridge);
    EXPECT_FALSE(bridge.hasUnsaved());
    EXPECT_EQ(bridge.saveUnsaved().status, FileStatus::Ok); // nothing kept, nothing written
    EXPECT_EQ(dir.read("data.tlg"), "input=start");

    setWritable(dir.path / "data.tlg", false);
    EXPECT_EQ(bridge.onCommand("flush", "input=first").status, FileStatus::Failed);
    EXPECT_EQ(bridge.onCommand("flush", std::string("input=second\0rest", 17)).status, FileStatus::Failed);
    EXPECT_TRUE(bridge.hasUnsaved());
    EXPECT_EQ(bridge.saveUnsaved(), (FileResult{FileStatus::Failed, EACCES}));
    EXPECT_EQ(bridge.unsavedFailure().error, EACCES);
    EXPECT_TRUE(bridge.hasUnsaved());
    EXPECT_EQ(dir.read("data.tlg"), "input=start");
    // A failed export is no data-file write: it neither keeps nor drops anything.
    CommandBridge exporter(nullptr);
    EXPECT_EQ(exporter.writeExport("no-such-folder/out.csv", "a,b").status, FileStatus::Failed);
    EXPECT_FALSE(exporter.hasUnsaved());

    setWritable(dir.path / "data.tlg", true);
    EXPECT_EQ(bridge.saveUnsaved().status, FileStatus::Ok);
    EXPECT_FALSE(bridge.hasUnsaved());
    EXPECT_EQ(dir.read("data.tlg"), "input=second");
    EXPECT_EQ(dir.read("data.tlg.bak"), "input=start");

    // A later save that works takes the place of the one that failed.
    setWritable(dir.path / "data.tlg", false);
    EXPECT_EQ(bridge.onCommand("flush", "input=third").status, FileStatus::Failed);
    setWritable(dir.path / "data.tlg", true);
    EXPECT_EQ(bridge.onCommand("flush", "input=fourth").status, FileStatus::Ok);
    EXPECT_FALSE(bridge.hasUnsaved());
    EXPECT_EQ(bridge.saveUnsaved().status, FileStatus::Ok);
    EXPECT_EQ(dir.read("data.tlg"), "input=fourth");
}

// On the way out, what data.tlg could not take goes to a new file in the user's state
// folder, made private where it is new; data.tlg stays as it was.
TEST(CommandBridge, WhatCannotBeSavedIsKeptAsideOnTheWayOut)
{
    struct Case {
        const char* label;
        bool stateHomeAbsolute; // else relative, and to be ignored
        bool withHome;
        const char* under; // where the file goes, relative to the test's folder; null for nowhere
    };
    const Case cases[] = {
        {"XDG_STATE_HOME", true, true, "state/horavel"},
        {"a relative XDG_STATE_HOME is ignored", false, true, "home/.local/state/horavel"},
        {"nowhere to go", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        std::filesystem::create_directory(dir.path / "data");
        dir.write("data/data.tlg", "input=start");
        ScopedCwd cwd(dir.path / "data");
        CommandBridge bridge(nullptr);
        (void)startupTextOf(bridge);
        const std::string stateHome = c.stateHomeAbsolute ? (dir.path / "state").string() : "state";
        const std::string home = c.withHome ? (dir.path / "home").string() : "";
        const CommandBridge::Kept none = bridge.keepUnsavedAside(stateHome, home);
        EXPECT_EQ(none.path, ""); // nothing unsaved
        EXPECT_EQ(none.error, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.path / "state"));

        setWritable(dir.path / "data/data.tlg", false);
        ASSERT_EQ(bridge.onCommand("flush", "input=made while the disk was full").status, FileStatus::Failed);
        const CommandBridge::Kept kept = bridge.keepUnsavedAside(stateHome, home);
        const std::string& aside = kept.path;
        EXPECT_EQ(dir.read("data/data.tlg"), "input=start");
        if (!c.under) {
            EXPECT_EQ(aside, "");
            EXPECT_NE(kept.error, 0);
            continue;
        }
        EXPECT_EQ(kept.error, 0);
        ASSERT_NE(aside, "");
        const std::filesystem::path folder = dir.path / c.under;
        EXPECT_EQ(std::filesystem::path(aside).parent_path(), folder);
        EXPECT_EQ(std::filesystem::path(aside).extension(), ".tlg");
        std::ifstream in(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "input=made while the disk was full");
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    }
}

// Looks at every file made in a folder the moment the folder tells of it, as another
// account watching with inotify would, and notes the permissions it had then.
class CreationWatch {
  public:
    explicit CreationWatch(const std::filesystem::path& folder) : m_folder(folder)
    {
        m_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO);
        m_thread = std::thread([this] { run(); });
    }
    ~CreationWatch() { stop(); }
    // Stops watching, once every event so far is read; returns each file's name and mode.
    std::vector<std::pair<std::string, unsigned>> stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return m_seen;
    }

  private:
    void run()
    {
        alignas(inotify_event) char buffer[4096];
        for (bool last = false; m_fd >= 0 && !last;) {
            last = m_stop; // one more look after being told to stop
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, last ? 0 : 1) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) {
                    struct stat st {};
                    if (::stat((m_folder / event->name).c_str(), &st) == 0)
                        m_seen.emplace_back(event->name, st.st_mode & 07777);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
    std::filesystem::path m_folder;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::pair<std::string, unsigned>> m_seen;
};

// A private data.tlg stays private: every file a save, a backup or a recovery makes has
// the data file's permissions from the moment it exists, whatever the umask would give
// a new file, and not only once its content is written.
TEST(CommandBridge, EveryFileIsMadeWithItsFinalPermissions)
{
    const mode_t oldMask = ::umask(022);
    const std::string large = "input=" + std::string(8u << 20, 'x'); // long enough to be seen being written
    struct Case {
        const char* label;
        std::function<void(CommandBridge&, const std::filesystem::path&)> act;
        const char* watched; // the folder the files appear in, relative to the test's
    };
    const Case cases[] = {
        {"a save, its temporary and the backup",
         [&](CommandBridge& bridge, const std::filesystem::path&) {
             EXPECT_EQ(bridge.onCommand("flush", large).status, FileStatus::Ok);
         },
         "data"},
        {"the recovery file of a save that failed",
         [&](CommandBridge& bridge, const std::filesystem::path& root) {
             std::filesystem::permissions("data.tlg", std::filesystem::perms::owner_read);
             EXPECT_EQ(bridge.onCommand("flush", large).status, FileStatus::Failed);
             EXPECT_NE(bridge.keepUnsavedAside((root / "state").string(), "").path, "");
         },
         "state/horavel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        std::filesystem::create_directories(dir.path / "data");
        std::filesystem::create_directories(dir.path / "state/horavel");
        std::filesystem::permissions(dir.path / "state/horavel", std::filesystem::perms::all);
        dir.write("data/data.tlg", "input=start");
        std::filesystem::permissions(dir.path / "data/data.tlg", std::filesystem::perms::owner_read |
                                                                     std::filesystem::perms::owner_write);
        ScopedCwd cwd(dir.path / "data");
        CommandBridge bridge(nullptr);
        (void)startupTextOf(bridge);
        CreationWatch watch(dir.path / c.watched);
        c.act(bridge, dir.path);
        const auto seen = watch.stop();
        EXPECT_FALSE(seen.empty()); // something was made, and seen
        for (const auto& [name, mode] : seen)
            EXPECT_EQ(mode & 0077, 0u) << name << " appeared with mode " << std::oct << mode;
    }
    ::umask(oldMask);
}

// A file larger than a read can take would come back cut, and the next save would lose
// its rest: it starts empty and is never replaced.
TEST(CommandBridge, AFileTooLargeToReadIsLeftUntouched)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    {
        std::ofstream out(dir.path / "data.tlg", std::ios::binary);
        out << "input=first";
    }
    std::error_code ec;
    std::filesystem::resize_file(dir.path / "data.tlg", (std::uintmax_t{1} << 32) + 100, ec);
    if (ec)
        GTEST_SKIP() << "no sparse file here: " << ec.message();
    CommandBridge bridge(nullptr);
    EXPECT_EQ(startupTextOf(bridge), "input=void");
    EXPECT_EQ(bridge.onCommand("flush", "input=new"), (FileResult{FileStatus::Failed, EFBIG}));
    EXPECT_EQ(std::filesystem::file_size(dir.path / "data.tlg"), (std::uintmax_t{1} << 32) + 100);
    std::ifstream in(dir.path / "data.tlg", std::ios::binary);
    std::string head(11, '\0');
    in.read(head.data(), 11);
    EXPECT_EQ(head, "input=first");
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(CommandBridge, StartRemovesWhatACrashedSaveLeft)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", "input=whole");
    dir.write(".data.tlg.4242.0.tmp", "input=wh");
    dir.write(".data.tlg.bak.4242.3.tmp", "input=whole");
    dir.write(".data.tlg.bak.1.4242.0.tmp", "input=whole");
    dir.write(".data.tlg.bak.2.4242.7.tmp", "input=who");
    CommandBridge bridge(nullptr);
    EXPECT_EQ(startupTextOf(bridge), "input=whole");
    EXPECT_EQ(dir.entries(), 1u);
}

} // namespace
} // namespace horavel::test
