#include "App/AppCoordinator.h"
#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "App/ContentRootPlatform.h"
#include "App/KestroContentRoot.h"
#include "App/KestroRootScenes.h"
#include "App/MeetingPlatform.h"
#include "App/RootWindow.h"
#include "CapturePeer.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "FakeNetworkPathSource.h"
#include "FakeWakeSource.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/MeetingRecording/MeetingRecordingView.h"
#include "Features/MeetingRecording/MeetingRecordingWindow.h"
#include "Features/Meetings/MeetingDetailView.h"
#include "Features/Meetings/SecretaryScreenView.h"
#include "ManualScreenPicker.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"
#include "Platform/Fake/FakeInstanceBus.h"
#include "Platform/Fake/FakeInstanceChannel.h"
#include "Platform/Fake/FakeSleepMonitor.h"
#include "Platform/Fake/FakeTrayIcon.h"
#include "Platform/X11Capture/X11ScreenCaptureSource.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "SecretaryPeer.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/MeetingMedia/MeetingMediaCache.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "SignedInRootHarness.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Set before anything reads the data folder.
QString dataHome(const QTemporaryDir& dir)
{
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    return dir.path();
}

} // namespace

// The application as the composition root assembles it, signed in, over the test session's
// audio and screen: one of these is one run of the application.
struct MeetingApp
{
    // `beforeWindow` runs once the process's services exist and before the window and its main view.
    explicit MeetingApp(const std::function<void(MeetingApp&)>& beforeWindow = {})
    {
        if (beforeWindow) {
            beforeWindow(*this);
        }
        QCoro::waitFor(root.auth().restoreSession());
        scenes = std::make_unique<KestroRootScenes>(
            root, rootWindow, harness.delegate,
            MainViewPlatform{harness.clipboard, harness.urlOpener, harness.network, harness.notifications,
                             serverStatus, harness.rest,
                             QStringLiteral("https://id.kestro.test/realms/kestro"),
                             settingsPlatform.permissions(), styleIndex, desktopEntries, &meeting});
        rootWindow.show();
    }

    SecretaryStore* store() const
    {
        return scenes->mainSession() ? scenes->mainSession()->findChild<SecretaryStore*>() : nullptr;
    }

    static bool completeSetup(SignedInRootHarness& harness)
    {
        harness.defaults.setValue(QStringLiteral("isSetupComplete"), true);
        return true;
    }

    SignedInRootHarness harness;
    bool setupComplete = completeSetup(harness);
    FFmpegAudioFileFactory audioFiles;
    X11ScreenCaptureSource screens;
    ManualScreenPicker picker;
    FFmpegVideoEncoderFactory encoders;
    FakeSleepMonitor sleep;
    MeetingRecordingWindow window;
    // Under the private data folder that each test sets first.
    MeetingMediaCache mediaCache{qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/MeetingMedia"),
                                 MeetingMediaCache::kVideoLimitBytes, harness.storage};
    MeetingPlatform meeting{
        audioFiles,       screens,        picker, encoders,      sleep,
        harness.notifier, harness.router, window, harness.pulse, ApiTestServer::instance().wsBaseUrl(),
        &mediaCache};
    KestroContentRoot root{harness.rootPlatform};
    ServerStatusMonitor serverStatus{RestClient(harness.network, ApiTestServer::baseUrl()),
                                     std::make_unique<FakeNetworkPathSource>(),
                                     std::make_unique<FakeWakeSource>()};
    RootWindow rootWindow;
    SettingsPreviewPlatform settingsPlatform{harness.defaults};
    AppStyleIndex styleIndex{harness.rest};
    const DesktopEntryIndex desktopEntries = DesktopEntryIndex::load(QStringList());
    std::unique_ptr<KestroRootScenes> scenes;
};

// The server side of a meeting started from the overlay: the live capture opens "road-ref",
// whose transcript begins after two chunks.
std::shared_ptr<SecretaryPeer> installRoadMeeting()
{
    std::shared_ptr<SecretaryPeer> secretary = SecretaryPeer::install(ApiTestServer::instance());
    secretary->setStatusesAfterProcessing({QStringLiteral("processing"), QStringLiteral("completed")});
    secretary->addMeeting({{"public_ref", "road-ref"},
                           {"title", ""},
                           {"status", "recording"},
                           {"created_at", "2026-12-17T10:00:00Z"},
                           {"action_items", QJsonArray()},
                           {"speakers", QJsonArray()},
                           {"segments", QJsonArray()}});
    return secretary;
}

CapturePeer::Script roadCaptureScript()
{
    CapturePeer::Script script;
    script.newPublicRef = QStringLiteral("road-ref");
    script.transcriptsAfterChunks = {{2, QStringLiteral("Начинаем встречу.")}};
    return script;
}

// Starts a meeting from the overlay, waits for its first live words and a second of recording,
// and stops it.
void recordAndStop(MeetingApp& app)
{
    SecretaryStore* store = app.store();
    ASSERT_NE(store, nullptr);
    app.root.coordinator().meetingIndicator().requestStart();
    ASSERT_TRUE(store->isRecording());
    ASSERT_TRUE(waitUntil([&] { return store->recordingPublicRef() == QStringLiteral("road-ref"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !store->liveBubbles().isEmpty(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
}

// A private data folder and the server side of the road meeting for each test.
class MeetingRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            GTEST_SKIP() << "needs the test session's PulseAudio (scripts/test-session)";
        }
        dataHome(home);
        // The meeting service goes first: the capture peer answers beside its routes.
        secretary = installRoadMeeting();
        capture = std::make_unique<CapturePeer>(ApiTestServer::instance());
        capture->setScript(roadCaptureScript());
    }

    QTemporaryDir home;
    std::shared_ptr<SecretaryPeer> secretary;
    std::unique_ptr<CapturePeer> capture;
};

TEST_F(MeetingRoadTest, AMeetingStartedFromTheOverlayRecordsTranscribesStopsAndUploads)
{
    MeetingApp app;
    MeetingRecordingWindow& window = app.window;
    ASSERT_EQ(app.scenes->currentContent(), KestroRootScenes::Content::Main);
    SecretaryStore* store = app.store();
    ASSERT_NE(store, nullptr);

    app.root.coordinator().meetingIndicator().requestStart();
    ASSERT_TRUE(store->isRecording());
    EXPECT_EQ(store->recordingError(), std::nullopt);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.view().store(), store);
    ASSERT_TRUE(waitUntil([&] { return store->recordingPublicRef() == QStringLiteral("road-ref"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !store->liveBubbles().isEmpty(); }, 20000));
    EXPECT_EQ(store->liveBubbles().first().text, QStringLiteral("Начинаем встречу"));
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));

    store->stopRecording();
    EXPECT_FALSE(window.isVisible());
    // The card shows at once; the upload follows once the live sessions have closed.
    ASSERT_TRUE(store->meeting(QStringLiteral("road-ref")).has_value());
    EXPECT_TRUE(store->meeting(QStringLiteral("road-ref"))->isTranscribing);
    ASSERT_TRUE(waitUntil(
        [&] {
            return !secretary->parts().isEmpty() && store->activeUploads().isEmpty() &&
                   MeetingUploadFolders::pending().isEmpty();
        },
        30000));
    EXPECT_TRUE(store->uploadErrors().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !store->meeting(QStringLiteral("road-ref"))->isBusy(); }, 30000));
    ASSERT_FALSE(capture->connections().isEmpty());
    EXPECT_TRUE(capture->connections().last().ended) << capture->connections().size();
    EXPECT_TRUE(MeetingUploadFolders::pending().isEmpty());
    // The usage screen counts the store's meetings.
    MeetingsListing* listed = app.scenes->mainSession()->meetings();
    ASSERT_NE(listed, nullptr);
    // A reload of the list may still be on its way; it must end with the meeting listed.
    EXPECT_TRUE(waitUntil([&] {
        const QList<Meeting> meetings = listed->meetings();
        return std::any_of(meetings.begin(), meetings.end(),
                           [](const Meeting& m) { return m.id == QStringLiteral("road-ref"); });
    }));
}

// What the screen's picker or capture answers instead of a picture (the desktop refused, its
// picker was cancelled) shows in the recording window while the meeting goes on.
TEST_F(MeetingRoadTest, AScreenRecordingThatDoesNotStartSaysWhyInTheRecordingWindow)
{
    MeetingApp app;
    SecretaryStore* store = app.store();
    ASSERT_NE(store, nullptr);
    app.root.coordinator().meetingIndicator().requestStart();
    ASSERT_TRUE(store->isRecording());

    store->toggleScreenRecording();
    ASSERT_TRUE(app.picker.isUp());
    const QString refused = QStringLiteral("Рабочий стол не разрешил записать экран");
    app.picker.fail(refused);
    EXPECT_EQ(store->recordingError(), refused);
    EXPECT_TRUE(waitUntil([&] { return app.window.view().recordingErrorText() == refused; }));
    EXPECT_FALSE(store->isScreenRecording());
    EXPECT_TRUE(store->isRecording());

    // The next try that starts takes the refusal away: the screen is being recorded now.
    store->toggleScreenRecording();
    ASSERT_TRUE(app.picker.isUp());
    ScreenCaptureTarget screen;
    screen.geometry = QRect(0, 0, 640, 480);
    app.picker.choose(screen);
    ASSERT_TRUE(waitUntil([&] { return store->isScreenRecording(); }));
    EXPECT_EQ(store->recordingError(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return app.window.view().recordingErrorText().isEmpty(); }));
    store->stopRecording();
}

TEST_F(MeetingRoadTest, AnUploadedMeetingPlaysFromTheMediaCacheAlsoWithTheServerGone)
{
    MeetingApp app;
    recordAndStop(app);
    SecretaryStore* store = app.store();
    ASSERT_TRUE(waitUntil(
        [&] { return !secretary->parts().isEmpty() && MeetingUploadFolders::pending().isEmpty(); }, 30000));
    const QString folder = *app.mediaCache.directory(QStringLiteral("road-ref"));

    const MeetingPlayback online = QCoro::waitFor(store->playback(QStringLiteral("road-ref")));
    ASSERT_EQ(online.audio.size(), 1);
    // The mixed audio went into the cache as it was uploaded.
    ASSERT_TRUE(online.audio.first().isLocalFile());
    EXPECT_EQ(QFileInfo(online.audio.first().toLocalFile()).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("playback.json"))));

    secretary->failNext("GET", QStringLiteral(".*/audio"), ScriptedResponse::dropped(), 5);
    const MeetingPlayback offline = QCoro::waitFor(store->playback(QStringLiteral("road-ref")));
    EXPECT_EQ(offline.audio, online.audio);
}

TEST_F(MeetingRoadTest, AnUploadCutShortIsResumedAtTheNextStartOfTheApplication)
{
    // Every part the first run offers is cut off, as when the application is killed mid-upload.
    secretary->failNext("POST", QStringLiteral(".*/parts"), ScriptedResponse::dropped(), 1000);

    auto first = std::make_unique<MeetingApp>();
    recordAndStop(*first);
    SecretaryStore* store = first->store();
    ASSERT_TRUE(waitUntil([&] { return !store->uploadErrors().isEmpty(); }, 30000));
    ASSERT_EQ(MeetingUploadFolders::pending().size(), 1);
    EXPECT_TRUE(secretary->parts().isEmpty());
    first.reset();

    secretary->clearFailures();
    MeetingApp second;
    SecretaryStore* restarted = second.store();
    ASSERT_NE(restarted, nullptr);
    ASSERT_TRUE(waitUntil([&] { return MeetingUploadFolders::pending().isEmpty(); }, 30000))
        << MeetingUploadFolders::pending().size();
    EXPECT_FALSE(secretary->parts().isEmpty());
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<Meeting> meeting = restarted->meeting(QStringLiteral("road-ref"));
            return meeting && !meeting->isBusy();
        },
        30000));
    EXPECT_TRUE(restarted->uploadErrors().isEmpty());
}

// A shared meeting's link that reaches the application before its main window exists (the link
// started it) opens the meetings tab on that meeting, not the home tab.
TEST_F(MeetingRoadTest, ASharedLinkThatCameBeforeTheWindowOpensItsMeetingOnTheMeetingsTab)
{
    secretary->addMeeting({{"public_ref", "shared-ref"},
                           {"title", "Общая встреча"},
                           {"status", "completed"},
                           {"created_at", "2026-12-17T09:00:00Z"},
                           {"action_items", QJsonArray()},
                           {"speakers", QJsonArray()},
                           {"segments", QJsonArray()}},
                          true);
    secretary->addShareToken(QStringLiteral("share-token"), QStringLiteral("shared-ref"));
    MeetingApp app([](MeetingApp& early) {
        early.harness.router.route(QStringLiteral("kestro://m/share-token"));
    });
    ASSERT_EQ(app.scenes->currentContent(), KestroRootScenes::Content::Main);
    EXPECT_EQ(app.root.nav().selectedTab(), NavTab::secretary);
    EXPECT_EQ(app.harness.router.pendingSharedToken(), std::nullopt);
    const auto shownPage = [&app]() -> MeetingDetailView* {
        auto* screen = app.rootWindow.findChild<SecretaryScreenView*>();
        return screen ? screen->page() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return shownPage() != nullptr; }, 20000));
    EXPECT_EQ(shownPage()->meetingID(), QStringLiteral("shared-ref"));
}
