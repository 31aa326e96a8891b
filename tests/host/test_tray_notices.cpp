// The tray icon as the window uses it: only a left press on it brings the window back,
// and a window is hidden into it only where a tray can show it.
#include "TrayNotices.h"

#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include <string>

using namespace horavel::host;

namespace {

struct Press {
    const char* name;
    QSystemTrayIcon::ActivationReason reason;
    int bringsBack;
};

void PrintTo(const Press& p, std::ostream* os)
{
    *os << p.name;
}

class ATrayPress : public ::testing::TestWithParam<Press> {};

TEST_P(ATrayPress, BringsTheWindowBackOnlyWhenLeft)
{
    QObject window;
    int broughtBack = 0;
    auto* notices = new TrayNotices(
        QIcon(), [&] { ++broughtBack; }, &window);
    EXPECT_EQ(window.findChild<QSystemTrayIcon*>(), nullptr) << "the icon waits for showIcon()";
    notices->showIcon();
    notices->showIcon(); // once is enough
    const QList<QSystemTrayIcon*> icons = window.findChildren<QSystemTrayIcon*>();
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons.front()->toolTip(), "Horavel");
    emit icons.front()->activated(GetParam().reason);
    EXPECT_EQ(broughtBack, GetParam().bringsBack);
}

INSTANTIATE_TEST_SUITE_P(Table, ATrayPress,
                         ::testing::Values(Press{"Left", QSystemTrayIcon::Trigger, 1},
                                           Press{"Double", QSystemTrayIcon::DoubleClick, 0},
                                           Press{"Middle", QSystemTrayIcon::MiddleClick, 0},
                                           Press{"Menu", QSystemTrayIcon::Context, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(TrayNotices, NothingToHideIntoWithoutATray)
{
    QObject window;
    TrayNotices notices(QIcon(), nullptr, &window);
    EXPECT_FALSE(notices.canHideInto()) << "no icon shown yet";
    notices.showIcon();
    // The offscreen platform has no tray: a hidden window could not come back.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(notices.canHideInto());
}

} // namespace
