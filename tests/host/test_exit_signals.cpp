#include "ExitSignals.h"

#include <gtest/gtest.h>

#include <poll.h>

using namespace horavel::host;

namespace horavel::test {
namespace {

bool readable(int fd)
{
    pollfd p = {fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(ExitSignals, EachArrivesAsAByteForTheEventLoop)
{
    for (int signal : ExitSignals::kSignals) {
        SCOPED_TRACE(signal);
        ExitSignals signals;
        ASSERT_GE(signals.readFd(), 0);
        EXPECT_FALSE(readable(signals.readFd()));
        ::raise(signal); // the process survives: the handler only writes
        EXPECT_TRUE(readable(signals.readFd()));
        EXPECT_EQ(signals.take(), signal);
        EXPECT_FALSE(readable(signals.readFd()));
        EXPECT_EQ(signals.take(), 0);
    }
}

TEST(ExitSignals, AFloodNobodyReadsNeverBlocksTheHandler)
{
    ExitSignals signals;
    // Far more than the socket holds: a blocking write would hang here.
    for (int i = 0; i < 20000; ++i)
        ::raise(i % 2 ? SIGINT : SIGHUP);
    ::raise(SIGTERM);
    // The bytes that fit are read; the last one that fitted may be any of them.
    EXPECT_NE(signals.take(), 0);
    EXPECT_FALSE(readable(signals.readFd()));
}

int g_seen = 0;
extern "C" void countSignal(int)
{
    ++g_seen;
}

TEST(ExitSignals, PreviousHandlersComeBackAfterwards)
{
    for (int signal : ExitSignals::kSignals) {
        SCOPED_TRACE(signal);
        struct sigaction counting = {}, old = {};
        counting.sa_handler = countSignal;
        sigemptyset(&counting.sa_mask);
        ASSERT_EQ(::sigaction(signal, &counting, &old), 0);
        g_seen = 0;
        {
            ExitSignals signals;
            ::raise(signal);
            EXPECT_EQ(g_seen, 0);
            EXPECT_EQ(signals.take(), signal);
        }
        ::raise(signal);
        EXPECT_EQ(g_seen, 1);
        ::sigaction(signal, &old, nullptr);
    }
}

} // namespace
} // namespace horavel::test
