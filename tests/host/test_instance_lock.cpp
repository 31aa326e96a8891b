#include "InstanceLock.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every test runs with a runtime folder of its own (as a session gives one), so that
// none leaves anything in the user's real one or in /tmp; a test that wants another
// sets its own.
class PrivateRuntime : public ::testing::Environment {
  public:
    void SetUp() override
    {
        m_dir.emplace();
        m_env.emplace("XDG_RUNTIME_DIR", m_dir->path.c_str());
    }
    void TearDown() override
    {
        m_env.reset();
        m_dir.reset();
    }

  private:
    std::optional<TempDir> m_dir;
    std::optional<ScopedEnv> m_env;
};
[[maybe_unused]] ::testing::Environment* const privateRuntime =
    ::testing::AddGlobalTestEnvironment(new PrivateRuntime);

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

TEST(InstanceLock, OneHolderPerFolderAndNoFileInIt)
{
    TempDir dir, other;
    InstanceLock first(dir.path);
    ASSERT_EQ(first.state(), State::Ours);
    EXPECT_GE(first.listenFd(), 0);
    // flock locks of separate opens conflict within one process too.
    InstanceLock second(dir.path);
    EXPECT_EQ(second.state(), State::HeldElsewhere);
    EXPECT_EQ(second.listenFd(), -1);
    InstanceLock elsewhere(other.path);
    EXPECT_EQ(elsewhere.state(), State::Ours);
    EXPECT_EQ(dir.entries(), 0u);
    EXPECT_EQ(other.entries(), 0u);
}

TEST(InstanceLock, TheFolderIsFreeAgainOnceTheHolderIsGone)
{
    TempDir dir;
    {
        InstanceLock first(dir.path);
    }
    InstanceLock next(dir.path);
    EXPECT_EQ(next.state(), State::Ours);
}

TEST(InstanceLock, ALaterStartAsksTheHolderToShowItself)
{
    TempDir dir;
    InstanceLock holder(dir.path);
    InstanceLock later(dir.path);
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
    InstanceLock holder(dir.path);
    InstanceLock later(dir.path);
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
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, holder.socketPath().c_str(), sizeof addr.sun_path - 1);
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
        // Locked by something that is not Horavel: nobody listens.
        const int fd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        InstanceLock later(dir.path);
        EXPECT_EQ(later.state(), State::HeldElsewhere);
        EXPECT_FALSE(later.askHolderToShow(200ms));
        ::close(fd);
    }
    {
        // A Horavel that listens but never serves (hung): the request waits in vain.
        InstanceLock holder(dir.path);
        InstanceLock later(dir.path);
        EXPECT_FALSE(later.askHolderToShow(200ms));
        EXPECT_EQ(later.state(), State::HeldElsewhere);
        // The request it abandoned is served later without harm (no SIGPIPE).
        EXPECT_EQ(holder.serve([] {}), 0);
    }
}

TEST(InstanceLock, AHolderEndingWhileAskedLeavesTheFolderToTheAsker)
{
    TempDir dir;
    std::optional<InstanceLock> holder(std::in_place, dir.path);
    InstanceLock later(dir.path);
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    // The request is waiting; the holder goes away without answering it.
    pollfd p = {holder->listenFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    holder.reset();
    EXPECT_FALSE(asked.get());
    EXPECT_EQ(later.state(), State::Ours);
    EXPECT_GE(later.listenFd(), 0);
    EXPECT_EQ(InstanceLock(dir.path).state(), State::HeldElsewhere);
}

TEST(InstanceLock, KillNineReleasesTheFolder)
{
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock holder(dir.path);
        const char state = holder.state() == State::Ours ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &state, 1);
        for (;;)
            ::pause();
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, 'y');
    EXPECT_EQ(InstanceLock(dir.path).state(), State::HeldElsewhere);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    InstanceLock next(dir.path);
    EXPECT_EQ(next.state(), State::Ours);
    // Its socket went with it: a fresh holder listens under the same name.
    InstanceLock later(dir.path);
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    int shows = 0;
    EXPECT_EQ(serveOne(next, shows), 1);
    EXPECT_TRUE(asked.get());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(InstanceLock, AFolderThatCannotBeOpenedIsNotLocked)
{
    TempDir dir;
    InstanceLock missing((dir.path / "absent").string());
    EXPECT_EQ(missing.state(), State::Unavailable);
    EXPECT_EQ(missing.listenFd(), -1);
    EXPECT_FALSE(missing.askHolderToShow(50ms));
}

// Where the folder's file system keeps no flock, a record lock stands in for it, and
// the folder still has one holder; where neither can be had, Horavel runs unlocked.
TEST(InstanceLock, WithoutFlockARecordLockHoldsTheFolder)
{
    TempDir dir, runtime;
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = oldRuntime ? oldRuntime : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
    const InstanceLock::Ways noFlock{false, true};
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
    InstanceLock none(dir.path, InstanceLock::Ways{false, false});
    EXPECT_EQ(none.state(), State::Unavailable);
    if (oldRuntime)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

// The sockets and lock files live in a folder of the user's alone: "horavel" in the
// session's runtime folder when that is really the user's, else one made in the
// temporary folder; one that others could enter, or a link, is not used.
TEST(InstanceLock, ThePrivateFolderIsTheUsersAlone)
{
    TempDir temp;
    ::chmod(temp.path.c_str(), 01777);
    const std::string fallback = ownFallback(temp.path);
    struct Case {
        const char* name;
        // Sets up the folder `runtime` and gives $XDG_RUNTIME_DIR in `env` (empty:
        // unset); false when the case needs root and this is not.
        std::function<bool(const std::filesystem::path& runtime, std::string& env)> setUp;
        bool inRuntime; // else the fallback in the temporary folder
    };
    const std::string longName(80, 'r');
    const std::vector<Case> cases = {
        {"a runtime folder of the user's",
         [](auto& runtime, auto& env) {
             env = runtime;
             return true;
         },
         true},
        {"its horavel folder already there",
         [](auto& runtime, auto& env) {
             env = runtime;
             return ::mkdir((runtime / "horavel").c_str(), 0700) == 0;
         },
         true},
        {"no runtime folder",
         [](auto&, auto& env) {
             env.clear();
             return true;
         },
         false},
        {"a relative runtime folder",
         [](auto&, auto& env) {
             env = "run";
             return true;
         },
         false},
        {"a runtime folder others may enter",
         [](auto& runtime, auto& env) {
             env = runtime;
             return ::chmod(runtime.c_str(), 0755) == 0;
         },
         false},
        {"a runtime folder its group may read",
         [](auto& runtime, auto& env) {
             env = runtime;
             return ::chmod(runtime.c_str(), 0740) == 0;
         },
         false},
        {"a runtime folder that is a link to the user's own",
         [](auto& runtime, auto& env) {
             env = (runtime.parent_path() / "link").string();
             return ::symlink(runtime.c_str(), env.c_str()) == 0;
         },
         false},
        {"a runtime folder of another user",
         [](auto& runtime, auto& env) {
             env = runtime;
             return canBeAnotherUser() && ::chown(runtime.c_str(), kNobody, kNobody) == 0;
         },
         false},
        {"its horavel folder open to others",
         [](auto& runtime, auto& env) {
             env = runtime;
             return ::mkdir((runtime / "horavel").c_str(), 0700) == 0 &&
                    ::chmod((runtime / "horavel").c_str(), 0733) == 0;
         },
         false},
        {"its horavel a file",
         [](auto& runtime, auto& env) {
             env = runtime;
             std::ofstream(runtime / "horavel") << "a file";
             return true;
         },
         false},
        {"a runtime folder too long for a socket's name",
         [&longName](auto& runtime, auto& env) {
             env = runtime / longName;
             return ::mkdir(env.c_str(), 0700) == 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir base;
        const std::filesystem::path runtime = base.path / "run";
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        std::string env;
        if (!c.setUp(runtime, env)) {
            std::printf("skipped (needs root): %s\n", c.name);
            continue;
        }
        ScopedEnv xdg("XDG_RUNTIME_DIR", env.empty() ? nullptr : env.c_str());
        std::filesystem::remove_all(fallback);
        std::string why = "untouched";
        const std::string folder = InstanceLock::privateFolder(temp.path.string(), &why);
        EXPECT_EQ(folder, c.inRuntime ? (runtime / "horavel").string() : fallback);
        EXPECT_EQ(why, "untouched") << "a folder was found";
        const struct stat st = statOf(folder);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        // The holder's socket is there, and goes when the holder ends.
        TempDir dir;
        std::string socket;
        {
            InstanceLock lock(dir.path, InstanceLock::Ways{true, true, temp.path.string()});
            ASSERT_EQ(lock.state(), State::Ours);
            socket = lock.socketPath();
            EXPECT_EQ(std::filesystem::path(socket).parent_path().string(), folder);
            EXPECT_TRUE(S_ISSOCK(statOf(socket).st_mode));
        }
        EXPECT_EQ(statOf(socket).st_mode, 0u) << "the socket's file was left behind";
    }
}

// The temporary folder's fallback is made the user's even under a umask that would
// keep some of the owner's rights, and is not used when it is not the user's alone.
TEST(InstanceLock, TheFallbackFolderIsMadeOrRefused)
{
    TempDir temp, elsewhere;
    ::chmod(temp.path.c_str(), 01777);
    ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    const std::string fallback = ownFallback(temp.path);
    {
        const mode_t old = ::umask(0777);
        const std::string folder = InstanceLock::privateFolder(temp.path.string());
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
        EXPECT_EQ(InstanceLock::privateFolder(temp.path.string(), &why), "");
        EXPECT_EQ(why.rfind(fallback + ": ", 0), 0u) << why;
        EXPECT_EQ(elsewhere.entries(), 0u);
    }
}

// Without the socket the holder keeps the folder, and says in one line that later
// starts cannot reach it.
TEST(InstanceLock, AFailureToListenIsTold)
{
    TempDir temp;
    ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    const std::string fallback = ownFallback(temp.path);
    struct Case {
        const char* name;
        std::function<void(const std::string& socket)> spoil; // given the socket's path
        bool socketNamed; // the line names the socket, else the private folder
    };
    const std::vector<Case> cases = {
        {"no private folder",
         [&](const std::string&) {
             std::filesystem::remove_all(fallback);
             std::ofstream(fallback) << "taken";
         },
         false},
        {"its name taken by a folder", [](const std::string& socket) { ::mkdir(socket.c_str(), 0700); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(fallback);
        TempDir dir;
        const InstanceLock::Ways ways{true, true, temp.path.string()};
        // Where the socket would be, from a holder that could listen.
        const std::string socket = InstanceLock(dir.path, ways).socketPath();
        ASSERT_FALSE(socket.empty());
        c.spoil(socket);
        CapturedStderr err;
        InstanceLock holder(dir.path, ways);
        const std::string told = err.text();
        EXPECT_EQ(holder.state(), State::Ours) << "the folder is locked all the same";
        EXPECT_EQ(holder.listenFd(), -1);
        const std::string expected = "horavel: later starts in this folder cannot reach this Horavel: " +
                                     (c.socketNamed ? socket : fallback) + ": ";
        EXPECT_EQ(told.rfind(expected, 0), 0u) << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_EQ(told.back(), '\n');
        // A later start is not answered, and says so as of a holder that does not answer.
        InstanceLock later(dir.path, ways);
        EXPECT_FALSE(later.askHolderToShow(100ms));
        EXPECT_EQ(later.state(), State::HeldElsewhere);
    }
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

    InstanceLock holder(dir.path);
    ASSERT_EQ(holder.state(), State::Ours);
    ASSERT_GE(holder.listenFd(), 0);
    InstanceLock later(dir.path);
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    int shows = 0;
    EXPECT_EQ(serveOne(holder, shows), 1);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(asked.get());
}

// Another account that made the temporary folder's fallback first, and listens in it
// under the socket's name: the holder neither uses it nor is heard through it, and
// says so; with a runtime folder of its own, the squat is not even looked at.
TEST(InstanceLock, AFallbackFolderMadeByAnotherUserIsNotUsed)
{
    if (!canBeAnotherUser())
        GTEST_SKIP() << "needs root, to act as another user (nobody)";
    TempDir temp, dir;
    ::chmod(temp.path.c_str(), 01777);
    const std::string fallback = ownFallback(temp.path);
    const InstanceLock::Ways ways{true, true, temp.path.string()};
    std::string socket;
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
        socket = InstanceLock(dir.path, ways).socketPath();
    }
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
        ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
        CapturedStderr err;
        InstanceLock holder(dir.path, ways);
        const std::string told = err.text();
        EXPECT_EQ(holder.state(), State::Ours);
        EXPECT_EQ(holder.listenFd(), -1);
        EXPECT_NE(told.find(fallback + ": not a folder of this user's alone"), std::string::npos) << told;
        EXPECT_EQ(statOf(socket).st_uid, kNobody) << "the squatter's socket was replaced";
        InstanceLock later(dir.path, ways);
        EXPECT_FALSE(later.askHolderToShow(200ms)) << "the squatter was believed";
    }
    TempDir runtime;
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path.c_str());
    InstanceLock holder(dir.path, ways);
    ASSERT_GE(holder.listenFd(), 0);
    InstanceLock later(dir.path, ways);
    auto asked = std::async(std::launch::async, [&] { return later.askHolderToShow(5s); });
    int shows = 0;
    EXPECT_EQ(serveOne(holder, shows), 1);
    EXPECT_TRUE(asked.get());
}

// A process of another user that reaches the holder's socket all the same (the
// folder opened up here, as root could) is closed on, unanswered; the window is not
// shown for it, and the user's own starts are still answered.
TEST(InstanceLock, AnotherUsersConnectionIsTurnedAway)
{
    if (!canBeAnotherUser())
        GTEST_SKIP() << "needs root, to act as another user (nobody)";
    // A runtime folder of the test's own, which it may open up.
    TempDir dir, runtime;
    ASSERT_EQ(::chmod(runtime.path.c_str(), 0700), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path.c_str());
    InstanceLock holder(dir.path);
    ASSERT_GE(holder.listenFd(), 0);
    const std::filesystem::path socket = holder.socketPath();
    const std::filesystem::path folder = socket.parent_path();
    ASSERT_EQ(folder.parent_path(), runtime.path);
    ASSERT_EQ(::chmod(folder.parent_path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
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
    ::chmod(folder.c_str(), 0700);
    ::chmod(folder.parent_path().c_str(), 0700);

    InstanceLock later(dir.path);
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
    // A runtime folder of the test's own, which it may open up.
    TempDir dir, runtime;
    ASSERT_EQ(::chmod(runtime.path.c_str(), 0700), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path.c_str());
    // Held by something that is not Horavel, so that nothing of ours listens.
    const int locked = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0);
    InstanceLock later(dir.path);
    ASSERT_EQ(later.state(), State::HeldElsewhere);
    const std::filesystem::path socket = later.socketPath();
    const std::filesystem::path folder = socket.parent_path();
    ASSERT_EQ(folder.parent_path(), runtime.path);
    ASSERT_EQ(::chmod(folder.parent_path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const sockaddr_un addr = fileAddress(socket.string());
    Child other(true,
                [&](const std::function<void()>& ready) { return answerEveryone(addr, sizeof addr, ready); });
    ASSERT_TRUE(other.ready());
    ::chmod(folder.c_str(), 0700);
    ::chmod(folder.parent_path().c_str(), 0700);
    EXPECT_FALSE(later.askHolderToShow(5s));
    EXPECT_EQ(later.state(), State::HeldElsewhere);
    ::close(locked);
}

// Without flock, the record lock's file is in the private folder too: a file or a
// link planted under the name it had in the temporary folder changes nothing, and
// where no private folder can be had, there is no lock.
TEST(InstanceLock, ThePlantedOldLockFileDoesNotLeaveTheFolderUnlocked)
{
    TempDir temp, dir, target;
    ::chmod(temp.path.c_str(), 01777);
    ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    struct stat st = {};
    ASSERT_EQ(::stat(dir.path.c_str(), &st), 0);
    char name[96];
    std::snprintf(name, sizeof name, "horavel-%lu-%llx-%llx.lock", static_cast<unsigned long>(::getuid()),
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    const std::string planted = (temp.path / name).string();
    const InstanceLock::Ways noFlock{false, true, temp.path.string()};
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
