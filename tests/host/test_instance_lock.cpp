#include "InstanceLock.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace horavel::host;

namespace horavel::test {
namespace {

using namespace std::chrono_literals;
using State = InstanceLock::State;

// Sets (or, with nullptr, removes) an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Every test has a runtime folder of its own, as logind gives one, and a temporary
// folder of its own: none leaves anything in the user's real ones. $XDG_RUNTIME_DIR
// points elsewhere again, to show it is not what the folder is found by. The folders
// are removed in TearDown only: a death test's child that calls exit() destroys the
// environments too, and must not take them from the tests that follow.
class Sandbox : public ::testing::Environment {
  public:
    void SetUp() override
    {
        runtime = fresh();
        temp = fresh();
        m_session = fresh();
        ::mkdir((runtime / std::to_string(::geteuid())).c_str(), 0700);
        ::chmod(temp.c_str(), 01777);
        m_env.emplace("XDG_RUNTIME_DIR", m_session.c_str());
    }
    void TearDown() override
    {
        m_env.reset();
        for (const std::filesystem::path& folder : {runtime, temp, m_session})
            std::filesystem::remove_all(folder);
    }
    std::filesystem::path runtime, temp;

  private:
    static std::filesystem::path fresh()
    {
        std::string name = (std::filesystem::temp_directory_path() / "horavel-XXXXXX").string();
        return ::mkdtemp(name.data());
    }
    std::filesystem::path m_session;
    std::optional<ScopedEnv> m_env;
};
Sandbox* const sandbox = static_cast<Sandbox*>(::testing::AddGlobalTestEnvironment(new Sandbox));

// `ways` in the sandbox's folders.
InstanceLock::Ways sandboxed(InstanceLock::Ways ways = {})
{
    ways.runtime = sandbox->runtime.string();
    ways.temp = sandbox->temp.string();
    return ways;
}

// The private folder the sandbox's locks are in.
std::filesystem::path sandboxFolder()
{
    return sandbox->runtime / std::to_string(::geteuid()) / "horavel";
}

// What is written on standard error (the descriptor itself) for one scope.
class CapturedStderr {
  public:
    CapturedStderr() : m_file(std::tmpfile()), m_saved(::dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~CapturedStderr() { restore(); }
    // Puts standard error back; returns what was written.
    std::string text()
    {
        restore();
        std::string all;
        std::rewind(m_file);
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, m_file))
            all.append(buffer, n);
        return all;
    }

  private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file;
    int m_saved;
};

// Another account, for the tests that need one: nobody, which root can become.
constexpr uid_t kNobody = 65534;
bool canBeAnotherUser()
{
    return ::geteuid() == 0;
}

// A child process, as nobody with `asNobody` (the caller is root), running `body`,
// which calls ready() once it is set up and returns the child's exit status. A child
// still running at the end is killed.
class Child {
  public:
    using Body = std::function<int(const std::function<void()>& ready)>;
    Child(bool asNobody, const Body& body)
    {
        int ready[2] = {-1, -1};
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                             ::setresuid(kNobody, kNobody, kNobody) != 0))
                ::_exit(100);
            ::_exit(body([fd = ready[1]] {
                const char byte = 'r';
                [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
            }));
        }
        ::close(ready[1]);
        m_ready = ready[0];
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_ready >= 0)
            ::close(m_ready);
    }
    pid_t pid() const { return m_pid; }
    // Whether the child got ready (false when it ended first).
    bool ready()
    {
        char byte = 0;
        return m_pid > 0 && ::read(m_ready, &byte, 1) == 1;
    }
    // Waits for the child to end; its exit status, or -1.
    int status()
    {
        int status = 0;
        const pid_t pid = m_pid;
        m_pid = -1;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t m_pid = -1;
    int m_ready = -1;
};

sockaddr_un fileAddress(const std::string& path)
{
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), std::min(path.size() + 1, sizeof addr.sun_path - 1));
    return addr;
}

// A child's body: listens on `addr` and tells everyone who connects that the window
// was shown, as a holder would.
int answerEveryone(const sockaddr_un& addr, socklen_t length, const std::function<void()>& ready)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0 || ::listen(fd, 8) != 0)
        return 2;
    ready();
    for (;;) {
        const int asker = ::accept(fd, nullptr, nullptr);
        if (asker >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(asker, "shown\n", 6);
            ::close(asker);
        }
    }
}

struct stat statOf(const std::string& path)
{
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0)
        st.st_mode = 0;
    return st;
}

std::string ownFallback(const std::filesystem::path& temp)
{
    return (temp / ("horavel-" + std::to_string(::geteuid()))).string();
}

// Waits for a request on the holder's socket and answers it; returns how many it answered.
int serveOne(InstanceLock& holder, int& shows)
{
    pollfd p = {holder.listenFd(), POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1)
        return 0;
    return holder.serve([&] { ++shows; });
}

// Whether a process could flock the folder itself now (the lock is tried and let go).
bool folderFlockFree(const std::filesystem::path& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

// A child's body: holds the folder's own flock, as `flock DIR sleep` would.
int flockFolder(const std::filesystem::path& dir, const std::function<void()>& ready)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return 3;
    ready();
    for (;;)
        ::pause();
}

TEST(InstanceLock, OneHolderPerFolderAndNoFileInIt)
{
    TempDir dir, other;
    InstanceLock first(dir.path, sandboxed());
    ASSERT_EQ(first.state(), State::Ours);
    EXPECT_GE(first.listenFd(), 0);
    // flock locks of separate opens conflict within one process too.
    InstanceLock second(dir.path, sandboxed());
    EXPECT_EQ(second.state(), State::HeldElsewhere);
    EXPECT_EQ(second.listenFd(), -1);
    EXPECT_EQ(second.socketPath(), first.socketPath());
    InstanceLock elsewhere(other.path, sandboxed());
    EXPECT_EQ(elsewhere.state(), State::Ours);
    EXPECT_NE(elsewhere.socketPath(), first.socketPath());
    EXPECT_EQ(dir.entries(), 0u);
    EXPECT_EQ(other.entries(), 0u);
}

// The lock's file and the socket are in the private folder while the holder runs, the
// folder's own flock is the holder's too, and all of them go with it.
TEST(InstanceLock, TheFolderIsFreeAgainOnceTheHolderIsGone)
{
    TempDir dir;
    std::string socket;
    {
        InstanceLock holder(dir.path, sandboxed());
        ASSERT_EQ(holder.state(), State::Ours);
        socket = holder.socketPath();
        EXPECT_EQ(std::filesystem::path(socket).parent_path(), sandboxFolder());
        EXPECT_TRUE(S_ISSOCK(statOf(socket).st_mode));
        const struct stat file = statOf(socket + ".lock");
        EXPECT_TRUE(S_ISREG(file.st_mode));
        EXPECT_EQ(file.st_mode & 07777, 0600u);
        EXPECT_FALSE(holder.folderLockedBy());
        EXPECT_TRUE(holder.holdsFolderAlone());
        EXPECT_FALSE(folderFlockFree(dir.path)) << "the folder's own flock is not the holder's";
    }
    EXPECT_EQ(statOf(socket).st_mode, 0u) << "the socket's file was left behind";
    EXPECT_EQ(statOf(socket + ".lock").st_mode, 0u) << "the lock's file was left behind";
    EXPECT_TRUE(folderFlockFree(dir.path));
    InstanceLock next(dir.path, sandboxed());
    EXPECT_EQ(next.state(), State::Ours);
}

TEST(InstanceLock, ALaterStartAsksTheHolderToShowItself)
{
    TempDir dir;
    InstanceLock holder(dir.path, sandboxed());
    InstanceLock later(dir.path, sandboxed());
    ASSERT_EQ(later.state(), State::HeldElsewhere);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
        int shows = 0;
        EXPECT_EQ(serveOne(holder, shows), 1);
        EXPECT_EQ(shows, 1);
        EXPECT_TRUE(asked.get());
    }
    // Nobody waiting: serving answers nothing and does not block.
    int shows = 0;
    EXPECT_EQ(holder.serve([&] { ++shows; }), 0);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(dir.entries(), 0u);
}

// A request other than the window's is taken with its line and may be answered later;
// the asker reads the whole answer. One that sends nothing is an older start's request
// for the window; a line never ended is dropped.
TEST(InstanceLock, RequestsAreTakenAsLinesAndAnsweredWhenDone)
{
    TempDir dir;
    InstanceLock holder(dir.path, sandboxed());
    InstanceLock later(dir.path, sandboxed());
    ASSERT_EQ(later.state(), State::HeldElsewhere);
    const std::string longAnswer(100'000, 'x'); // more than a socket's buffer holds
    auto asked = std::async(std::launch::async, [&] { return later.ask("pause 60000\n", 5s); });
    pollfd p = {holder.listenFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    std::vector<std::unique_ptr<InstanceLock::Request>> taken;
    EXPECT_EQ(holder.serve([&](std::unique_ptr<InstanceLock::Request> r) { taken.push_back(std::move(r)); }),
              1);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->line(), "pause 60000");
    // Answered after the serve, as a pressed button acts some ticks later.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(taken[0]->answer(longAnswer));
    EXPECT_EQ(asked.get(), longAnswer);

    for (const bool sendsNothing : {true, false}) {
        SCOPED_TRACE(sendsNothing ? "sends nothing" : "sends half a line");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un addr = fileAddress(holder.socketPath());
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        if (!sendsNothing) {
            ASSERT_EQ(::send(fd, "pau", 3, MSG_NOSIGNAL), 3);
        }
        int shows = 0;
        EXPECT_EQ(serveOne(holder, shows), sendsNothing ? 1 : 0);
        EXPECT_EQ(shows, sendsNothing ? 1 : 0);
        char answer[16] = {};
        EXPECT_EQ(::read(fd, answer, sizeof answer - 1), sendsNothing ? 6 : 0);
        ::close(fd);
    }
}

TEST(InstanceLock, AHolderThatDoesNotAnswerIsReportedAfterTheWait)
{
    TempDir dir;
    {
        // A holder that does not listen (as --adjust where no window runs): nobody
        // answers.
        InstanceLock holder(dir.path, sandboxed({.listen = false}));
        ASSERT_EQ(holder.state(), State::Ours);
        InstanceLock later(dir.path, sandboxed());
        EXPECT_EQ(later.state(), State::HeldElsewhere);
        EXPECT_FALSE(later.askHolderToShow(200ms));
        EXPECT_EQ(later.state(), State::HeldElsewhere);
    }
    {
        // A Horavel that listens but never serves (hung): the request waits in vain.
        InstanceLock holder(dir.path, sandboxed());
        InstanceLock later(dir.path, sandboxed());
        EXPECT_FALSE(later.askHolderToShow(200ms));
        EXPECT_EQ(later.state(), State::HeldElsewhere);
        // The request it abandoned is served later without harm (no SIGPIPE).
        EXPECT_EQ(holder.serve([] {}), 0);
    }
}

TEST(InstanceLock, AHolderEndingWhileAskedLeavesTheFolderToTheAsker)
{
    TempDir dir;
    std::optional<InstanceLock> holder(std::in_place, dir.path, sandboxed());
    InstanceLock later(dir.path, sandboxed());
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    // The request is waiting; the holder goes away without answering it.
    pollfd p = {holder->listenFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    holder.reset();
    EXPECT_FALSE(asked.get());
    EXPECT_EQ(later.state(), State::Ours);
    EXPECT_GE(later.listenFd(), 0);
    EXPECT_FALSE(later.folderLockedBy()) << "the folder's flock outlived its holder";
    EXPECT_EQ(InstanceLock(dir.path, sandboxed()).state(), State::HeldElsewhere);
}

TEST(InstanceLock, KillNineReleasesTheFolder)
{
    TempDir dir;
    Child holder(false, [&](const std::function<void()>& ready) {
        InstanceLock lock(dir.path, sandboxed());
        if (lock.state() != State::Ours)
            return 1;
        ready();
        for (;;)
            ::pause();
    });
    ASSERT_TRUE(holder.ready());
    EXPECT_EQ(InstanceLock(dir.path, sandboxed()).state(), State::HeldElsewhere);
    ::kill(holder.pid(), SIGKILL);
    EXPECT_EQ(holder.status(), -1) << "not killed";
    CapturedStderr err;
    std::optional<InstanceLock> next(std::in_place, dir.path, sandboxed());
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(next->state(), State::Ours);
    EXPECT_FALSE(next->folderLockedBy()) << "the folder's flock outlived the killed holder";
    // Its socket went with it: a fresh holder listens under the same name.
    InstanceLock later(dir.path, sandboxed());
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    int shows = 0;
    EXPECT_EQ(serveOne(*next, shows), 1);
    EXPECT_TRUE(asked.get());
    // The files the killed holder left are the next one's, and go with it.
    const std::string socket = next->socketPath();
    next.reset();
    EXPECT_EQ(statOf(socket).st_mode, 0u);
    EXPECT_EQ(statOf(socket + ".lock").st_mode, 0u);
}

TEST(InstanceLock, WhatIsNoFolderIsNotLocked)
{
    TempDir dir;
    dir.write("file", "");
    for (const std::string name : {"absent", "file"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir.path / name).string();
        InstanceLock lock(path, sandboxed());
        EXPECT_EQ(lock.state(), State::Unavailable);
        EXPECT_EQ(lock.problem().rfind(path + ": ", 0), 0u) << lock.problem();
        EXPECT_EQ(lock.listenFd(), -1);
        EXPECT_FALSE(lock.askHolderToShow(50ms));
    }
}

// Another process's flock on the folder itself keeps nobody out, whoever's it is:
// it is told in one line, naming it, and the user's own starts still find each other.
TEST(InstanceLock, AFolderFlockedByAnotherProcessKeepsNobodyOut)
{
    struct Case {
        const char* name;
        bool asNobody;
        std::string said; // after "another account (uid 65534, " or "process <pid>"
    };
    const std::vector<Case> cases = {
        {"this user's", false, " of this user's; Horavel does not wait for it\n"},
        {"another account's", true, "); Horavel does not wait for it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asNobody && !canBeAnotherUser()) {
            std::printf("skipped (needs root, to act as nobody): %s\n", c.name);
            continue;
        }
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0); // nobody may open it
        Child locker(c.asNobody,
                     [&](const std::function<void()>& ready) { return flockFolder(dir.path, ready); });
        ASSERT_TRUE(locker.ready());
        ASSERT_FALSE(folderFlockFree(dir.path));
        const std::string pid = std::to_string(locker.pid());
        CapturedStderr err;
        InstanceLock holder(dir.path, sandboxed());
        const std::string told = err.text();
        ASSERT_EQ(holder.state(), State::Ours);
        EXPECT_GE(holder.listenFd(), 0);
        ASSERT_TRUE(holder.folderLockedBy());
        EXPECT_EQ(holder.folderLockedBy()->pid, locker.pid());
        EXPECT_EQ(holder.folderLockedBy()->uid, c.asNobody ? kNobody : ::geteuid());
        // Another process may be saving in the folder: its temporary files are not ours.
        EXPECT_FALSE(holder.holdsFolderAlone());
        const std::string who = c.asNobody
                                    ? "another account (uid " + std::to_string(kNobody) + ", process " + pid
                                    : "process " + pid;
        EXPECT_EQ(told, "horavel: this folder is also locked by " + who + c.said);

        InstanceLock later(dir.path, sandboxed());
        ASSERT_EQ(later.state(), State::HeldElsewhere);
        auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
        int shows = 0;
        EXPECT_EQ(serveOne(holder, shows), 1);
        EXPECT_TRUE(asked.get());
    }
}

// Two accounts in one folder each hold their own lock, and each sees the other's flock
// on the folder: neither keeps the other out.
TEST(InstanceLock, TwoAccountsInOneFolderEachRunAndSeeTheOther)
{
    if (!canBeAnotherUser())
        GTEST_SKIP() << "needs root, to act as another user (nobody)";
    TempDir dir, temp;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(temp.path.c_str(), 01777), 0);
    // Neither has a runtime folder: both make their own in the temporary folder.
    const InstanceLock::Ways ways{.temp = temp.path.string(), .runtime = (temp.path / "none").string()};
    InstanceLock ours(dir.path, ways);
    ASSERT_EQ(ours.state(), State::Ours);
    const pid_t self = ::getpid();
    const uid_t me = ::geteuid();
    // 0: its own lock, and ours seen; 1, 2: not its own; 3: ours not seen.
    Child other(true, [&](const std::function<void()>&) {
        InstanceLock theirs(dir.path, ways);
        if (theirs.state() != State::Ours)
            return 1;
        if (theirs.socketPath().rfind(temp.path.string() + "/horavel-" + std::to_string(kNobody) + "/", 0) !=
            0)
            return 2;
        const auto& locker = theirs.folderLockedBy();
        return locker && locker->pid == self && locker->uid == me ? 0 : 3;
    });
    EXPECT_EQ(other.status(), 0);
    EXPECT_FALSE(ours.folderLockedBy());
}

// Where no flock can be had on the lock's file, a record lock on it stands in, and the
// folder still has one holder; where neither can be had, Horavel runs unlocked.
TEST(InstanceLock, WithoutFlockARecordLockHoldsTheFolder)
{
    TempDir dir;
    const InstanceLock::Ways noFlock = sandboxed({.flock = false});
    {
        InstanceLock first(dir.path, noFlock);
        ASSERT_EQ(first.state(), State::Ours);
        EXPECT_GE(first.listenFd(), 0);
        InstanceLock second(dir.path, noFlock);
        EXPECT_EQ(second.state(), State::HeldElsewhere);
        EXPECT_EQ(dir.entries(), 0u) << "nothing is left in the folder";
    }
    InstanceLock after(dir.path, noFlock);
    EXPECT_EQ(after.state(), State::Ours) << "the lock went with its holder";
    InstanceLock none(dir.path, sandboxed({.flock = false, .recordLock = false}));
    EXPECT_EQ(none.state(), State::Unavailable);
    EXPECT_NE(none.problem().find(".lock: no lock is kept on this file system"), std::string::npos)
        << none.problem();
}

// The sockets and the locks' files live in a folder of the user's alone: "horavel" in
// the runtime folder logind makes for the user's id, when that is really the user's,
// else one made in the temporary folder; one that others could enter, or a link, is
// not used. $XDG_RUNTIME_DIR, whatever it says or if it is missing, changes nothing:
// every process of the user lands on the same folder.
TEST(InstanceLock, ThePrivateFolderIsTheUsersAloneWhateverTheEnvironment)
{
    TempDir temp, otherSession;
    ::chmod(temp.path.c_str(), 01777);
    ::chmod(otherSession.path.c_str(), 0700);
    const std::string fallback = ownFallback(temp.path);
    const std::string uid = std::to_string(::geteuid());
    struct Case {
        const char* name;
        // Sets up the runtime folders' folder `base` (given made, mode 0755; it may be
        // changed); false when the case needs root and this is not.
        std::function<bool(std::filesystem::path& base)> setUp;
        bool inRuntime; // else the fallback in the temporary folder
    };
    auto own = [uid](const std::filesystem::path& base, mode_t mode) {
        return ::mkdir((base / uid).c_str(), 0700) == 0 && ::chmod((base / uid).c_str(), mode) == 0;
    };
    const std::vector<Case> cases = {
        {"a runtime folder of the user's", [&](auto& base) { return own(base, 0700); }, true},
        {"its horavel folder already there",
         [&](auto& base) { return own(base, 0700) && ::mkdir((base / uid / "horavel").c_str(), 0700) == 0; },
         true},
        {"no runtime folder", [](auto&) { return true; }, false},
        {"a relative runtime folders' folder",
         [](auto& base) {
             base = "run";
             return true;
         },
         false},
        {"a runtime folder others may enter", [&](auto& base) { return own(base, 0755); }, false},
        {"a runtime folder its group may read", [&](auto& base) { return own(base, 0740); }, false},
        {"a runtime folder that is a link to one of the user's",
         [&](auto& base) {
             return ::mkdir((base / "real").c_str(), 0700) == 0 &&
                    ::symlink("real", (base / uid).c_str()) == 0;
         },
         false},
        {"a runtime folder of another user",
         [&](auto& base) {
             return canBeAnotherUser() && own(base, 0700) &&
                    ::chown((base / uid).c_str(), kNobody, kNobody) == 0;
         },
         false},
        {"its horavel folder open to others",
         [&](auto& base) {
             return own(base, 0700) && ::mkdir((base / uid / "horavel").c_str(), 0700) == 0 &&
                    ::chmod((base / uid / "horavel").c_str(), 0733) == 0;
         },
         false},
        {"its horavel a file",
         [&](auto& base) {
             const bool made = own(base, 0700);
             std::ofstream(base / uid / "horavel") << "a file";
             return made;
         },
         false},
        {"a runtime folder too long for a socket's name",
         [&](auto& base) {
             base /= std::string(80, 'r');
             return ::mkdir(base.c_str(), 0755) == 0 && own(base, 0700);
         },
         false},
    };
    // What the process's environment may say of its runtime folder.
    struct Environment {
        const char* name;
        std::function<std::string(const std::filesystem::path& base)> value; // empty: unset
    };
    const std::vector<Environment> environments = {
        {"unset (cron, env -i)", [](auto&) { return std::string(); }},
        {"the runtime folder itself", [&](auto& base) { return (base / uid).string(); }},
        {"another folder of the user's alone", [&](auto&) { return otherSession.path.string(); }},
        {"a relative folder", [](auto&) { return std::string("run"); }},
        {"a folder that is not there", [](auto&) { return std::string("/nonexistent/run"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        std::filesystem::path base = top.path / "run";
        ASSERT_EQ(::mkdir(base.c_str(), 0755), 0);
        if (!c.setUp(base)) {
            std::printf("skipped (needs root): %s\n", c.name);
            continue;
        }
        std::filesystem::remove_all(fallback);
        const std::string expected = c.inRuntime ? (base / uid / "horavel").string() : fallback;
        for (const Environment& e : environments) {
            SCOPED_TRACE(e.name);
            const std::string value = e.value(base);
            ScopedEnv xdg("XDG_RUNTIME_DIR", value.empty() ? nullptr : value.c_str());
            std::string why = "untouched";
            EXPECT_EQ(InstanceLock::privateFolder(base.string(), temp.path.string(), &why), expected);
            EXPECT_EQ(why, "untouched") << "a folder was found";
        }
        EXPECT_EQ(otherSession.entries(), 0u) << "the environment's folder was used";
        const struct stat st = statOf(expected);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        // The holder's socket is there, and goes when the holder ends.
        TempDir dir;
        std::string socket;
        {
            InstanceLock lock(dir.path, {.temp = temp.path.string(), .runtime = base.string()});
            ASSERT_EQ(lock.state(), State::Ours);
            socket = lock.socketPath();
            EXPECT_EQ(std::filesystem::path(socket).parent_path().string(), expected);
            EXPECT_TRUE(S_ISSOCK(statOf(socket).st_mode));
        }
        EXPECT_EQ(statOf(socket).st_mode, 0u) << "the socket's file was left behind";
    }
}

// A later start whose environment differs from the holder's (cron's, `su -`'s, another
// session's) reaches it all the same.
TEST(InstanceLock, ALaterStartWithAnotherEnvironmentReachesTheHolder)
{
    TempDir dir, session, otherSession;
    ::chmod(session.path.c_str(), 0700);
    ::chmod(otherSession.path.c_str(), 0700);
    std::optional<InstanceLock> holder;
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", session.path.c_str());
        holder.emplace(dir.path, sandboxed());
    }
    ASSERT_EQ(holder->state(), State::Ours);
    const std::vector<std::pair<const char*, const char*>> environments = {
        {"without XDG_RUNTIME_DIR", nullptr},
        {"another session's", otherSession.path.c_str()},
        {"a relative one", "run"},
    };
    for (const auto& [name, value] : environments) {
        SCOPED_TRACE(name);
        ScopedEnv xdg("XDG_RUNTIME_DIR", value);
        InstanceLock later(dir.path, sandboxed());
        ASSERT_EQ(later.state(), State::HeldElsewhere);
        EXPECT_EQ(later.socketPath(), holder->socketPath());
        auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
        int shows = 0;
        EXPECT_EQ(serveOne(*holder, shows), 1);
        EXPECT_TRUE(asked.get());
    }
    EXPECT_EQ(session.entries(), 0u);
    EXPECT_EQ(otherSession.entries(), 0u);
}

// A holder that started while the user had no runtime folder locked in the temporary
// folder's: once logind has made one, a later start still finds it there, and asks it;
// a lock's file left there by a killed holder keeps nobody out, and is removed.
TEST(InstanceLock, AHolderInTheTemporaryFolderIsFoundOnceTheUserHasARuntimeFolder)
{
    TempDir dir, base, temp;
    ::chmod(temp.path.c_str(), 01777);
    const InstanceLock::Ways ways{.temp = temp.path.string(), .runtime = base.path.string()};
    std::optional<InstanceLock> holder(std::in_place, dir.path, ways);
    ASSERT_EQ(holder->state(), State::Ours);
    const std::string socket = holder->socketPath();
    ASSERT_EQ(std::filesystem::path(socket).parent_path(), ownFallback(temp.path));
    const std::filesystem::path runtime = base.path / std::to_string(::geteuid());
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    {
        InstanceLock later(dir.path, ways);
        ASSERT_EQ(later.state(), State::HeldElsewhere);
        EXPECT_EQ(later.socketPath(), socket);
        auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
        int shows = 0;
        EXPECT_EQ(serveOne(*holder, shows), 1);
        EXPECT_TRUE(asked.get());
        const std::filesystem::path ownLock =
            runtime / "horavel" / (std::filesystem::path(socket).filename().string() + ".lock");
        EXPECT_EQ(statOf(ownLock).st_mode, 0u) << "the later start kept a lock's file of its own";
    }
    holder.reset();
    std::ofstream(socket + ".lock") << ""; // as a killed holder leaves it
    InstanceLock next(dir.path, ways);
    EXPECT_EQ(next.state(), State::Ours);
    EXPECT_EQ(std::filesystem::path(next.socketPath()).parent_path(), runtime / "horavel");
    EXPECT_EQ(statOf(socket + ".lock").st_mode, 0u);
}

// Starts that end as others come never hold the folder together: a start that locked
// the file its holder had just removed lets it go and locks the one now there. None is
// told the folder's own flock is held by another.
TEST(InstanceLock, StartsAndEndsInQuickSuccessionNeverHoldTogether)
{
    TempDir dir;
    std::atomic<int> holders{0};
    std::atomic<int> taken{0};
    std::atomic<bool> together{false};
    CapturedStderr err;
    {
        std::vector<std::thread> starts;
        for (int t = 0; t < 4; ++t)
            starts.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    InstanceLock lock(dir.path, sandboxed({.listen = false}));
                    if (lock.state() != State::Ours)
                        continue;
                    ++taken;
                    if (holders.fetch_add(1) != 0)
                        together = true;
                    std::this_thread::yield();
                    holders.fetch_sub(1);
                }
            });
        for (std::thread& start : starts)
            start.join();
    }
    EXPECT_EQ(err.text(), "");
    EXPECT_FALSE(together);
    EXPECT_GT(taken.load(), 0);
}

// The temporary folder's fallback is made the user's even under a umask that would
// keep some of the owner's rights, and is not used when it is not the user's alone.
TEST(InstanceLock, TheFallbackFolderIsMadeOrRefused)
{
    TempDir temp, elsewhere;
    ::chmod(temp.path.c_str(), 01777);
    const std::string noRuntime = (temp.path / "none").string();
    const std::string fallback = ownFallback(temp.path);
    {
        const mode_t old = ::umask(0777);
        const std::string folder = InstanceLock::privateFolder(noRuntime, temp.path.string());
        ::umask(old);
        EXPECT_EQ(folder, fallback);
        EXPECT_EQ(statOf(folder).st_mode & 07777, 0700u);
        ASSERT_EQ(::rmdir(folder.c_str()), 0);
    }
    struct Case {
        const char* name;
        std::function<bool()> plant;
    };
    const std::vector<Case> cases = {
        {"a folder open to others",
         [&] { return ::mkdir(fallback.c_str(), 0700) == 0 && ::chmod(fallback.c_str(), 0755) == 0; }},
        {"a link to a folder of the user's",
         [&] { return ::symlink(elsewhere.path.c_str(), fallback.c_str()) == 0; }},
        {"a file", [&] { return ::mkfifo(fallback.c_str(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(fallback);
        ASSERT_TRUE(c.plant());
        std::string why;
        EXPECT_EQ(InstanceLock::privateFolder(noRuntime, temp.path.string(), &why), "");
        EXPECT_EQ(why.rfind(fallback + ": ", 0), 0u) << why;
        EXPECT_EQ(elsewhere.entries(), 0u);
    }
}

// Without the socket the holder keeps the folder, and says in one line that later
// starts cannot reach it.
TEST(InstanceLock, AFailureToListenIsTold)
{
    TempDir dir;
    const InstanceLock::Ways ways = sandboxed();
    // Where the socket would be, from a holder that could listen.
    const std::string socket = InstanceLock(dir.path, ways).socketPath();
    ASSERT_FALSE(socket.empty());
    ASSERT_EQ(::mkdir(socket.c_str(), 0700), 0);
    {
        CapturedStderr err;
        InstanceLock holder(dir.path, ways);
        const std::string told = err.text();
        EXPECT_EQ(holder.state(), State::Ours) << "the folder is locked all the same";
        EXPECT_EQ(holder.listenFd(), -1);
        const std::string expected =
            "horavel: later starts in this folder cannot reach this Horavel: " + socket + ": ";
        EXPECT_EQ(told.rfind(expected, 0), 0u) << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_EQ(told.back(), '\n');
        // A later start is not answered, and says so as of a holder that does not answer.
        InstanceLock later(dir.path, ways);
        EXPECT_FALSE(later.askHolderToShow(100ms));
        EXPECT_EQ(later.state(), State::HeldElsewhere);
    }
    ::rmdir(socket.c_str());
}

// Without a folder of the user's alone there is no lock at all, and the reason is kept
// for the start to tell.
TEST(InstanceLock, WithoutAPrivateFolderThereIsNoLock)
{
    TempDir dir, temp;
    ::chmod(temp.path.c_str(), 01777);
    const std::string fallback = ownFallback(temp.path);
    std::ofstream(fallback) << "taken";
    const InstanceLock::Ways ways{.temp = temp.path.string(), .runtime = (temp.path / "none").string()};
    CapturedStderr err;
    InstanceLock lock(dir.path, ways);
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_EQ(lock.problem().rfind(fallback + ": ", 0), 0u) << lock.problem();
    EXPECT_EQ(lock.listenFd(), -1);
    EXPECT_EQ(lock.socketPath(), "");
    EXPECT_EQ(InstanceLock(dir.path, ways).state(), State::Unavailable);
}

// Another account binding the name the socket once had (abstract, made of the uid and
// the folder's device and inode) keeps nobody from the holder.
TEST(InstanceLock, TheOldSocketNameTakenByAnotherUserDoesNotMatter)
{
    TempDir dir;
    struct stat st = {};
    ASSERT_EQ(::stat(dir.path.c_str(), &st), 0);
    char name[96];
    std::snprintf(name, sizeof name, "horavel-%lu-%llx-%llx", static_cast<unsigned long>(::getuid()),
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name, std::strlen(name));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(name));
    // Where nobody else can be, the same user's stray listener stands in for it.
    Child squatter(canBeAnotherUser(),
                   [&](const std::function<void()>& ready) { return answerEveryone(addr, length, ready); });
    ASSERT_TRUE(squatter.ready());

    InstanceLock holder(dir.path, sandboxed());
    ASSERT_EQ(holder.state(), State::Ours);
    ASSERT_GE(holder.listenFd(), 0);
    InstanceLock later(dir.path, sandboxed());
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    int shows = 0;
    EXPECT_EQ(serveOne(holder, shows), 1);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(asked.get());
}

// Another account that made the temporary folder's fallback first, and listens in it
// under the socket's name: the user gets no lock there, and is not heard through it;
// with a runtime folder of the user's, the squat is not even looked at.
TEST(InstanceLock, AFallbackFolderMadeByAnotherUserIsNotUsed)
{
    if (!canBeAnotherUser())
        GTEST_SKIP() << "needs root, to act as another user (nobody)";
    TempDir temp, dir, base;
    ::chmod(temp.path.c_str(), 01777);
    const std::string fallback = ownFallback(temp.path);
    const InstanceLock::Ways noRuntime{.temp = temp.path.string(), .runtime = base.path.string()};
    const std::string socket = InstanceLock(dir.path, noRuntime).socketPath();
    ASSERT_EQ(socket.rfind(fallback + "/", 0), 0u) << socket;
    std::filesystem::remove_all(fallback);
    const sockaddr_un addr = fileAddress(socket);
    Child squatter(true, [&](const std::function<void()>& ready) {
        if (::mkdir(fallback.c_str(), 0777) != 0 || ::chmod(fallback.c_str(), 0777) != 0)
            return 3;
        return answerEveryone(addr, sizeof addr, ready);
    });
    ASSERT_TRUE(squatter.ready());
    ASSERT_EQ(statOf(fallback).st_uid, kNobody);
    {
        InstanceLock holder(dir.path, noRuntime);
        EXPECT_EQ(holder.state(), State::Unavailable);
        EXPECT_EQ(holder.listenFd(), -1);
        EXPECT_EQ(holder.problem(), fallback + ": not a folder of this user's alone");
        EXPECT_EQ(statOf(socket).st_uid, kNobody) << "the squatter's socket was replaced";
        InstanceLock later(dir.path, noRuntime);
        EXPECT_FALSE(later.askHolderToShow(200ms)) << "the squatter was believed";
    }
    ASSERT_EQ(::mkdir((base.path / std::to_string(::geteuid())).c_str(), 0700), 0);
    InstanceLock holder(dir.path, noRuntime);
    ASSERT_GE(holder.listenFd(), 0);
    InstanceLock later(dir.path, noRuntime);
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    int shows = 0;
    EXPECT_EQ(serveOne(holder, shows), 1);
    EXPECT_TRUE(asked.get());
}

// The runtime folders' folder of a test that opens the private folder up to others, as
// root could: its `<uid>/horavel` is where the socket is.
struct OpenedRuntime {
    OpenedRuntime()
    {
        ::chmod(base.path.c_str(), 0711);
        ::mkdir(own().c_str(), 0700);
    }
    std::filesystem::path own() const { return base.path / std::to_string(::geteuid()); }
    InstanceLock::Ways ways(InstanceLock::Ways w = {}) const
    {
        w.temp = sandbox->temp.string();
        w.runtime = base.path.string();
        return w;
    }
    // Lets others reach the socket's folder (true), or closes it again.
    void open(bool others) const
    {
        ::chmod(own().c_str(), others ? 0711 : 0700);
        ::chmod((own() / "horavel").c_str(), others ? 0777 : 0700);
    }
    TempDir base;
};

// A process of another user that reaches the holder's socket all the same is closed
// on, unanswered; the window is not shown for it, and the user's own starts are still
// answered.
TEST(InstanceLock, AnotherUsersConnectionIsTurnedAway)
{
    if (!canBeAnotherUser())
        GTEST_SKIP() << "needs root, to act as another user (nobody)";
    TempDir dir;
    const OpenedRuntime runtime;
    InstanceLock holder(dir.path, runtime.ways());
    ASSERT_GE(holder.listenFd(), 0);
    const std::filesystem::path socket = holder.socketPath();
    ASSERT_EQ(socket.parent_path(), runtime.own() / "horavel");
    runtime.open(true);
    ASSERT_EQ(::chmod(socket.c_str(), 0777), 0);
    const sockaddr_un addr = fileAddress(socket.string());
    // 0: closed on without a word; 1: answered; 2: could not connect.
    Child other(true, [&](const std::function<void()>&) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
            return 2;
        char byte = 0;
        return ::read(fd, &byte, 1) == 0 ? 0 : 1;
    });
    int shows = 0;
    EXPECT_EQ(serveOne(holder, shows), 0);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(other.status(), 0);
    runtime.open(false);

    InstanceLock later(dir.path, runtime.ways());
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    EXPECT_EQ(serveOne(holder, shows), 1);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(asked.get());
}

// A listener of another user under the socket's name (put there by root) is not
// asked: the later start leaves at once, as from a holder that does not answer.
TEST(InstanceLock, AListenerOfAnotherUserIsNotBelieved)
{
    if (!canBeAnotherUser())
        GTEST_SKIP() << "needs root, to act as another user (nobody)";
    TempDir dir;
    const OpenedRuntime runtime;
    // A holder that does not listen, so that nothing of ours does.
    InstanceLock holder(dir.path, runtime.ways({.listen = false}));
    ASSERT_EQ(holder.state(), State::Ours);
    InstanceLock later(dir.path, runtime.ways());
    ASSERT_EQ(later.state(), State::HeldElsewhere);
    const std::filesystem::path socket = later.socketPath();
    ASSERT_EQ(socket.parent_path(), runtime.own() / "horavel");
    runtime.open(true);
    const sockaddr_un addr = fileAddress(socket.string());
    Child other(true,
                [&](const std::function<void()>& ready) { return answerEveryone(addr, sizeof addr, ready); });
    ASSERT_TRUE(other.ready());
    runtime.open(false);
    EXPECT_FALSE(later.askHolderToShow(5s));
    EXPECT_EQ(later.state(), State::HeldElsewhere);
}

// Without flock, a file or a link planted under the name the record lock's file once
// had in the temporary folder changes nothing, and where no private folder can be had,
// there is no lock.
TEST(InstanceLock, ThePlantedOldLockFileDoesNotLeaveTheFolderUnlocked)
{
    TempDir temp, dir, target;
    ::chmod(temp.path.c_str(), 01777);
    struct stat st = {};
    ASSERT_EQ(::stat(dir.path.c_str(), &st), 0);
    char name[96];
    std::snprintf(name, sizeof name, "horavel-%lu-%llx-%llx.lock", static_cast<unsigned long>(::getuid()),
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    const std::string planted = (temp.path / name).string();
    const InstanceLock::Ways noFlock{
        .flock = false, .temp = temp.path.string(), .runtime = (temp.path / "none").string()};
    struct Case {
        const char* name;
        std::function<bool()> plant;
    };
    const std::vector<Case> cases = {
        {"a link", [&] { return ::symlink((target.path / "x").c_str(), planted.c_str()) == 0; }},
        {"a folder", [&] { return ::mkdir(planted.c_str(), 0700) == 0; }},
        {"another user's file",
         [&] {
             std::ofstream(planted) << "";
             return canBeAnotherUser() && ::chown(planted.c_str(), kNobody, kNobody) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(planted);
        if (!c.plant()) {
            std::printf("skipped (needs root): %s\n", c.name);
            continue;
        }
        InstanceLock first(dir.path, noFlock);
        EXPECT_EQ(first.state(), State::Ours);
        InstanceLock second(dir.path, noFlock);
        EXPECT_EQ(second.state(), State::HeldElsewhere);
        EXPECT_EQ(target.entries(), 0u);
    }
    std::filesystem::remove_all(ownFallback(temp.path));
    std::ofstream(ownFallback(temp.path)) << "";
    EXPECT_EQ(InstanceLock(dir.path, noFlock).state(), State::Unavailable);
}

} // namespace
} // namespace horavel::test
