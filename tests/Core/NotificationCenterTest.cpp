/*
 * Checks that post reaches an observer synchronously, in posting order and by name: the observer
 * of oauthCallback sees the first and second post, not the one for openSharedMeeting between them,
 * and no event loop runs before the comparison.
 */
#include "Core/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(NotificationCenterTest, DeliversOnlyTheObservedNameInPostingOrder)
{
    NotificationCenter center;
    QObject context;
    QStringList seen;
    center.addObserver(QLatin1String(NotificationCenter::oauthCallback), &context,
                       [&](const NotificationCenter::Notification& n) { seen << n.object.toString(); });

    center.post(QLatin1String(NotificationCenter::oauthCallback), QStringLiteral("first"));
    center.post(QLatin1String(NotificationCenter::openSharedMeeting), QStringLiteral("other"));
    center.post(QLatin1String(NotificationCenter::oauthCallback), QStringLiteral("second"));

    EXPECT_EQ(seen, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}
