/*
 * Checks that the application's icon reaches the X server for windows shown before it is applied
 * and for windows shown afterwards. Three kinds of window go through both passes, and
 * carriesAnIcon() asks xprop about each. The fixture skips the test off X11 and puts the
 * application-wide names back, since they outlive a single test.
 */
#include "App/OwnIdentity.h"
#include "App/RootWindow.h"
#include "Features/MeetingRecording/MeetingRecordingWindow.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The icon the window manager shows for a window, as another X client reads it (_NET_WM_ICON).
bool carriesAnIcon(QWidget& window)
{
    // A separate process reads the property from the server, so Qt's own idea of the icon does not
    // count. Without the property xprop prints no CARDINAL type, and if xprop cannot run the
    // answer is empty; both give false, the latter with a failed expectation as well.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_ICON")});
    EXPECT_TRUE(xprop.waitForFinished(30000)) << xprop.errorString().toStdString();
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput());
    return answer.startsWith(QStringLiteral("_NET_WM_ICON(CARDINAL)")) &&
           !answer.contains(QStringLiteral("not found"));
}

class OwnIdentityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X display";
        }
    }

    // The test process keeps its own names for the suites that run after this one.
    void TearDown() override
    {
        QApplication::setApplicationName(m_name);
        QApplication::setOrganizationName(m_organization);
        QApplication::setApplicationVersion(m_version);
        QApplication::setDesktopFileName(m_desktopFile);
        // The icon is cleared, not restored from a saved value like the names above. GoogleTest
        // runs TearDown after a skip in SetUp too.
        QApplication::setWindowIcon(QIcon());
    }

    // These initialisers run when the fixture is constructed, before the test body calls
    // OwnIdentity::apply(), so they hold the earlier names.
    const QString m_name = QApplication::applicationName();
    const QString m_organization = QApplication::organizationName();
    const QString m_version = QApplication::applicationVersion();
    const QString m_desktopFile = QApplication::desktopFileName();
};

} // namespace

TEST_F(OwnIdentityTest, EveryWindowOfTheApplicationCarriesItsIcon)
{
    OwnIdentity::apply(QStringLiteral("1.2.3"));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral("1.2.3"));
    EXPECT_EQ(QApplication::desktopFileName(), QStringLiteral("io.kestro.Kestro"));

    const struct
    {
        const char* name;
        // A factory and not a window, because both passes need fresh windows of the same kinds.
        std::function<std::unique_ptr<QWidget>()> make;
    } windows[] = {
        {"main window", [] { return std::make_unique<RootWindow>(); }},
        {"meeting recording window", [] { return std::make_unique<MeetingRecordingWindow>(); }},
        {"dialog", [] { return std::make_unique<QDialog>(); }},
    };
    // The icon comes once the first window is on screen: the windows shown before it get it then,
    // the ones shown later have it from their start.
    std::vector<std::unique_ptr<QWidget>> shownBefore;
    for (const auto& item : windows) {
        shownBefore.push_back(item.make());
        shownBefore.back()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shownBefore.back().get())) << item.name;
    }
    // Stops the test if an icon is already there, since the check after applyIcon() would then
    // prove nothing.
    for (std::size_t i = 0; i < shownBefore.size(); ++i) {
        ASSERT_FALSE(carriesAnIcon(*shownBefore[i]))
            << windows[i].name << " has an icon before the application";
    }
    OwnIdentity::applyIcon();
    for (std::size_t i = 0; i < shownBefore.size(); ++i) {
        SCOPED_TRACE(std::string("shown before the icon: ") + windows[i].name);
        // Polled, as the change has to reach windows already on screen; each try runs xprop again.
        // Windows shown later get a single check below, once exposed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return carriesAnIcon(*shownBefore[i]); }));
    }
    for (const auto& item : windows) {
        SCOPED_TRACE(std::string("shown after the icon: ") + item.name);
        const std::unique_ptr<QWidget> window = item.make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(carriesAnIcon(*window));
    }
}
