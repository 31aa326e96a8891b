#include "ExitSave.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace horavel::host;

namespace horavel::test {
namespace {

void sayTheSave()
{
    std::fputs("saved", stderr);
}

// A static object with a destructor, such as a logger or a registry a save may write
// through: gone[N] turns true once the one of keep<N>() has been destroyed.
bool gone[2] = {};
struct Kept {
    int index;
    ~Kept() { gone[index] = true; }
};
// Builds its object on the first call, as a function-local static is.
template <int N> void keep()
{
    static Kept kept{N};
}
// The save that needs keep<N>()'s object: "saved" while it is there, "gone" after.
template <int N> void sayTheSaveNeeding()
{
    std::fputs(gone[N] ? "gone" : "saved", stderr);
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

// What the save uses and was built before the window armed it (Qt's statics, the
// window's) is still there when exit() saves: the hook is not registered ahead of it.
TEST(ExitSaveDeathTest, WhatWasBuiltBeforeArmingIsThereWhenExitSaves)
{
    EXPECT_EXIT(
        {
            keep<0>();
            ExitSave save(sayTheSaveNeeding<0>);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "^saved$");
}

// The same for a save armed after an earlier one went away: its hook comes after what
// was built in between, not where the first arming put it.
TEST(ExitSaveDeathTest, ALaterArmingFindsWhatWasBuiltSinceTheFirst)
{
    EXPECT_EXIT(
        {
            {
                ExitSave first([] {});
            }
            keep<1>();
            ExitSave save(sayTheSaveNeeding<1>);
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
