#include "Services/System/BrowserDetection.h"

#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Services/System/ApplicationIdentity.h"

#include <gtest/gtest.h>

namespace {

ActiveWindowInfo windowOf(const QString& desktopId, bool own = false)
{
    ActiveWindowInfo info;
    info.windowId = 1;
    info.desktopId = desktopId;
    info.isOwnProcess = own;
    return info;
}

TEST(BrowserDetectionTest, NamesOnlyTheKnownBrowsersByTheirExactIds)
{
    const struct
    {
        const char* desktopId;
        std::optional<QString> name;
    } cases[] = {
        {"google-chrome", QStringLiteral("Google Chrome")},
        {"com.google.Chrome", QStringLiteral("Google Chrome")},
        {"firefox-esr", QStringLiteral("Firefox")},
        {"org.mozilla.firefox", QStringLiteral("Firefox")},
        {"brave-browser", QStringLiteral("Brave Browser")},
        {"microsoft-edge", QStringLiteral("Microsoft Edge")},
        {"opera", QStringLiteral("Opera")},
        {"google-chrome-beta", std::nullopt},
        {"microsoft-edge-dev", std::nullopt},
        {"chromium", std::nullopt},
        {"org.gnome.Terminal", std::nullopt},
        {"", std::nullopt},
    };
    FakeActiveWindowTracker tracker;
    for (const auto& c : cases) {
        tracker.setActiveWindow(windowOf(QLatin1String(c.desktopId)));
        EXPECT_EQ(BrowserDetection::frontmostBrowserName(tracker), c.name) << c.desktopId;
    }
}

TEST(BrowserDetectionTest, NoWindowOrThisApplicationIsNoBrowser)
{
    FakeActiveWindowTracker tracker;
    EXPECT_EQ(BrowserDetection::frontmostBrowserName(tracker), std::nullopt);
    tracker.setActiveWindow(windowOf(QStringLiteral("firefox"), true));
    EXPECT_EQ(BrowserDetection::frontmostBrowserName(tracker), std::nullopt);
}

TEST(ApplicationIdentityTest, WellKnownApplicationsShareOneIdentifierAcrossPackagings)
{
    EXPECT_EQ(ApplicationIdentity::identifier(QStringLiteral("telegram-desktop")),
              ApplicationIdentity::identifier(QStringLiteral("org.telegram.desktop")));
    EXPECT_EQ(ApplicationIdentity::identifier(QStringLiteral("com.visualstudio.code")),
              QStringLiteral("com.microsoft.VSCode"));
    EXPECT_EQ(ApplicationIdentity::identifier(QStringLiteral("org.kde.konsole")),
              ApplicationIdentity::identifier(QStringLiteral("org.gnome.Terminal")));
    EXPECT_EQ(ApplicationIdentity::identifier(QStringLiteral("org.gnome.Calculator")),
              QStringLiteral("org.gnome.Calculator"));
}

} // namespace
