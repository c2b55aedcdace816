/*
 * Fires each activation reason on the QSystemTrayIcon inside a QtTrayIcon and counts which of the
 * wrapper's two signals follow.
 */
#include "Platform/Linux/QtTrayIcon.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

TEST(QtTrayIconTest, OnlyLeftClicksAndContextRequestsReachTheApplication)
{
    struct Case
    {
        QSystemTrayIcon::ActivationReason reason;
        int leftClicks;
        int contextRequests;
    };
    const Case cases[] = {
        {QSystemTrayIcon::Trigger, 1, 0},     {QSystemTrayIcon::Context, 0, 1},
        {QSystemTrayIcon::DoubleClick, 0, 0}, {QSystemTrayIcon::MiddleClick, 0, 0},
        {QSystemTrayIcon::Unknown, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.reason));
        // A new tray and new spies for each row, so the counts start at zero.
        QtTrayIcon tray;
        // The inner icon is found as a child object; emitting its signal directly needs no real
        // click.
        auto* icon = tray.findChild<QSystemTrayIcon*>();
        ASSERT_NE(icon, nullptr);
        QSignalSpy left(&tray, &TrayIcon::leftClicked);
        QSignalSpy context(&tray, &TrayIcon::contextMenuRequested);

        Q_EMIT icon->activated(row.reason);

        EXPECT_EQ(left.count(), row.leftClicks);
        EXPECT_EQ(context.count(), row.contextRequests);
    }
}

} // namespace
