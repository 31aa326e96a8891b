#include "InstanceLock.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace horavel::test {
namespace {

using namespace std::chrono_literals;
using State = InstanceLock::State;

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

} // namespace
} // namespace horavel::test
