/*
 * Brings up the signed-in application's main window over the local test server and fake platform
 * parts, then walks through it by mouse: the meetings tab, a meeting's row, another tab and back.
 * The meeting is put on the server before the session is restored. The objects are declared in the
 * order in which they depend on each other, so that each outlives those built on it.
 */
#include "App/KestroContentRoot.h"
#include "App/KestroRootScenes.h"
#include "App/MeetingPlatform.h"
#include "App/RootWindow.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "FakeNetworkPathSource.h"
#include "FakeWakeSource.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/MainWindowView.h"
#include "Features/Main/SidebarItem.h"
#include "Features/Main/SidebarView.h"
#include "Features/MeetingRecording/MeetingRecordingWindow.h"
#include "Features/Meetings/MeetingDetailView.h"
#include "Features/Meetings/MeetingRow.h"
#include "Features/Meetings/SecretaryListView.h"
#include "Features/Meetings/SecretaryScreenView.h"
#include "ManualScreenPicker.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"
#include "Platform/Fake/FakeAudioFileFactory.h"
#include "Platform/Fake/FakeScreenCaptureSource.h"
#include "Platform/Fake/FakeSleepMonitor.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "SecretaryPeer.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "SignedInRootHarness.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns as soon as the condition holds, or false after 15 seconds. The limit only matters when
// something fails.
bool waitForTab(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 15000);
}

// The smallest completed meeting used here: it has a summary, so it counts as having a report,
// while its tasks, speakers and segments are present but empty.
QJsonObject tabRecord(const QString& ref)
{
    return {{"public_ref", ref},
            {"title", "Планёрка " + ref},
            {"status", "completed"},
            {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
            {"summary", QJsonObject{{"summary_text", "Обзор"}}},
            {"action_items", QJsonArray()},
            {"speakers", QJsonArray()},
            {"segments", QJsonArray()}};
}

} // namespace

TEST(SecretaryTabTest, TheSidebarsSecretaryTabShowsTheSessionsMeetingsAndOpensOne)
{
    QTemporaryDir home;
    // Set before anything could ask for the data folder, so what is written there lands in the
    // temporary directory. `home` is declared first and therefore removed last, after the objects
    // that may use it.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // The peer goes onto the server instance that the harness's requests reach, and its meeting is
    // in place before the first list request.
    std::shared_ptr<SecretaryPeer> secretary = SecretaryPeer::install(ApiTestServer::instance());
    secretary->addMeeting(tabRecord("tab-ref"));

    SignedInRootHarness harness;
    // Has to be set before the scenes are built, because they are expected to come up with the
    // main content straight away.
    harness.defaults.setValue(QStringLiteral("isSetupComplete"), true);
    FakeAudioFileFactory audioFiles;
    FakeScreenCaptureSource screens;
    ManualScreenPicker picker;
    FFmpegVideoEncoderFactory encoders;
    FakeSleepMonitor sleep;
    MeetingRecordingWindow window;
    // Gathers the parts needed for recording meetings. The main view's platform receives its
    // address, so it has to stay alive for as long as the scenes do.
    MeetingPlatform meeting{
        audioFiles,       screens,        picker, encoders,      sleep,
        harness.notifier, harness.router, window, harness.pulse, ApiTestServer::instance().wsBaseUrl()};
    KestroContentRoot root(harness.rootPlatform);
    // Waits for the session, so that it is already there when the scenes choose their first
    // content.
    QCoro::waitFor(root.auth().restoreSession());
    // The monitor takes ownership of the two fake sources, so network changes and wake-ups do not
    // come from the machine that runs the test.
    ServerStatusMonitor serverStatus{RestClient(harness.network, ApiTestServer::baseUrl()),
                                     std::make_unique<FakeNetworkPathSource>(),
                                     std::make_unique<FakeWakeSource>()};
    RootWindow rootWindow;
    SettingsPreviewPlatform settingsPlatform{harness.defaults};
    AppStyleIndex styleIndex(harness.rest);
    // An empty list of folders keeps the applications installed on this machine out of the index.
    const DesktopEntryIndex desktopEntries = DesktopEntryIndex::load(QStringList());
    KestroRootScenes scenes(
        root, rootWindow, harness.delegate,
        MainViewPlatform{harness.clipboard, harness.urlOpener, harness.network, harness.notifications,
                         serverStatus, harness.rest, QStringLiteral("https://id.kestro.test/realms/kestro"),
                         settingsPlatform.permissions(), styleIndex, desktopEntries, &meeting});
    rootWindow.show();
    // The following lookups only make sense inside the main content, so the test stops here if
    // another scene came up.
    ASSERT_EQ(scenes.currentContent(), KestroRootScenes::Content::Main);
    auto* view = rootWindow.findChild<MainWindowView*>();
    ASSERT_NE(view, nullptr);

    // The tab's screen is there as soon as the click returns, but its meetings still have to come
    // from the server, hence the wait for the row.
    QTest::mouseClick(view->sidebar()->tabItem(NavTab::secretary), Qt::LeftButton);
    auto* screen = qobject_cast<SecretaryScreenView*>(view->currentScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForTab([&] { return screen->list() && screen->list()->rows().size() == 1; }));
    EXPECT_EQ(screen->list()->rows().first()->meeting().title, QStringLiteral("Планёрка tab-ref"));

    QTest::mouseClick(screen->list()->rows().first(), Qt::LeftButton, {}, QPoint(200, 20));
    ASSERT_TRUE(waitForTab([&] { return screen->page() != nullptr; }));
    EXPECT_EQ(screen->page()->meetingID(), QStringLiteral("tab-ref"));

    // Leaving the tab and coming back shows the list again.
    QTest::mouseClick(view->sidebar()->tabItem(NavTab::home), Qt::LeftButton);
    QTest::mouseClick(view->sidebar()->tabItem(NavTab::secretary), Qt::LeftButton);
    // The screen is asked for again, so the checks hold whether the view has kept the old one or
    // made a new one.
    auto* again = qobject_cast<SecretaryScreenView*>(view->currentScreen());
    ASSERT_NE(again, nullptr);
    // The meeting that was open before the tab was left is not opened again.
    EXPECT_EQ(again->page(), nullptr);
    ASSERT_NE(again->list(), nullptr);
    // The row is there without a wait: the list is filled from meetings already loaded, not from a
    // new answer of the server.
    EXPECT_EQ(again->list()->rows().size(), 1);
}
