#include "ExitSave.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace horavel::test {
namespace {

void sayTheSave()
{
    std::fputs("saved", stderr);
}

TEST(ExitSave, RunsOnceWhateverCallsIt)
{
    int saves = 0;
    ExitSave save([&] { ++saves; });
    save.run();
    save.run();
    EXPECT_EQ(saves, 1);
}

// exit() while the window still lives (Qt's reaction to a vanished X server): the
// process-exit hook saves, once, and exit()'s status is kept.
TEST(ExitSaveDeathTest, ExitWhileArmedSaves)
{
    EXPECT_EXIT(
        {
            ExitSave save(sayTheSave);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "^saved$");
}

TEST(ExitSaveDeathTest, ExitAfterTheSaveRanDoesNotSaveAgain)
{
    EXPECT_EXIT(
        {
            ExitSave save(sayTheSave);
            save.run();
            std::exit(4);
        },
        testing::ExitedWithCode(4), "^saved$");
}

TEST(ExitSaveDeathTest, ExitAfterTheOwnerIsGoneRunsNothing)
{
    EXPECT_EXIT(
        {
            {
                ExitSave save(sayTheSave);
            }
            std::exit(5);
        },
        testing::ExitedWithCode(5), "^$");
}

TEST(ExitSaveDeathTest, ExitFromAnotherThreadLeavesTheOwnersDataAlone)
{
    EXPECT_EXIT(
        {
            ExitSave save(sayTheSave);
            std::thread([] { std::exit(6); }).join();
        },
        testing::ExitedWithCode(6), "^$");
}

} // namespace
} // namespace horavel::test
