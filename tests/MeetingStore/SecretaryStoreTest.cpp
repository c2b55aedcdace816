/*
 * Exercises the meeting store through a recording's life, edits and deletes of existing meetings,
 * shared links and the chat about a meeting. The fixture makes a store whose network calls go to a
 * local server with a scripted peer, and whose microphone, clipboard, sleep monitor and notifier
 * are driven by the test. Tests act on the store, wait with waitUntil or QCoro::waitFor while the
 * event loop runs, and then compare the store with the peer and the request log. Scripted failures
 * and delays hold a request open or refuse it, so that overlapping actions happen in a known
 * order.
 */
#include "Services/MeetingStore/SecretaryStore.h"

#include "ApiTestServer.h"
#include "CapturePeer.h"
#include "Core/NotificationCenter.h"
#include "FakeNetworkPathSource.h"
#include "LogCapture.h"
#include "ManualAudioInputDevice.h"
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakeSleepMonitor.h"
#include "SecretaryPeer.h"
#include "Services/MeetingMedia/MeetingMediaCache.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"

#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/Secretary/SecretaryAPIClient.h"
#include "SmallDisk.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kToken = QStringLiteral("store-token");
// One channel at 16000 samples a second; the block size in speak is reckoned from this rate.
const AudioStreamFormat kMono16k{16000, 1, AudioStreamFormat::SampleFormat::Float32};

// A coroutine's parameters are copied into its frame, so taking the token by value keeps it valid
// however late the task is awaited.
QCoro::Task<std::optional<QString>> tokenOf(std::optional<QString> token)
{
    co_return token;
}

// Gives the same token that SetUp tells the server to accept, so requests are authorised.
AccessTokenProvider tokenSource()
{
    return [] { return tokenOf(kToken); };
}

// A processed meeting as the server would describe it. The reference doubles as the title, and the
// task "t1" is not done, which the tests of refused saves rely on.
QJsonObject record(const QString& ref, const QString& status = QStringLiteral("completed"))
{
    return {{"public_ref", ref},
            {"title", ref},
            {"status", status},
            {"created_at", "2026-12-17T10:00:00Z"},
            {"summary", QJsonObject{{"summary_text", "Обзор"}}},
            {"action_items", QJsonArray{QJsonObject{{"id", "t1"}, {"title", "Сделать"}, {"is_done", false}}}},
            {"speakers", QJsonArray()},
            {"segments", QJsonArray()}};
}

// Keeps the order of the list, so a comparison checks positions as well as membership.
QStringList ids(const QList<Meeting>& meetings)
{
    QStringList result;
    for (const Meeting& meeting : meetings) {
        result.append(meeting.id);
    }
    return result;
}

// A test's local store is destroyed when the test body ends, before the members of this fixture,
// so the raw pointers handed to it stay valid for its whole life.
class SecretaryStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary folder is new for each test; without it, recordings left by one test would
        // be found as pending by the next.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        // The server outlives the single test, so its log has to be emptied before requests are
        // counted.
        server().clearRequests();
        server().acceptToken(kToken);
        // Installed again for each test, so that meetings added by another test are not seen.
        m_peer = SecretaryPeer::install(server());
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    // A store of the running application's shape; `microphone` false leaves the kit without one.
    std::unique_ptr<SecretaryStore> makeStore(bool microphone = true, bool token = true,
                                              std::unique_ptr<NetworkPathSource> networkPath = nullptr,
                                              QString wsBaseURL = QStringLiteral("ws://127.0.0.1:9"))
    {
        SecretaryStore::Collaborators c;
        c.networkPath = std::move(networkPath);
        c.provider = std::make_shared<SecretaryAPIClient>(ApiTestServer::restClient(), tokenSource());
        // Only the store's own getToken depends on this flag; the API client and the upload queue
        // have their token source in either case.
        if (token) {
            c.getToken = tokenSource();
        }
        // Captures the cache pointer by value at this moment. It is null unless useMediaCache was
        // called first, and the queue then works without a cache.
        c.makeUploadQueue = [cache = m_mediaCache.get()](UploadMeter::Handler onProgress) {
            return std::make_unique<MeetingUploadQueue>(ApiTestServer::baseUrl(), tokenSource(),
                                                        std::move(onProgress), cache);
        };
        c.mediaCache = m_mediaCache.get();
        if (microphone) {
            // Called by the store when it needs a device. Ownership goes to the store, while the
            // test keeps a plain pointer through which it delivers sound.
            c.capture.makeMicrophone = [this] {
                auto device = std::make_unique<ManualAudioInputDevice>(kMono16k);
                m_mic = device.get();
                return device;
            };
        }
        c.capture.files = &m_files;
        // By default the live address does not lead to the test server; a test of the capture
        // socket passes the server's own address.
        c.capture.wsBaseURL = wsBaseURL;
        c.notifier = &m_notifier;
        c.clipboard = &m_clipboard;
        c.sleepMonitor = &m_sleep;
        c.notifications = &m_notifications;
        // Reads and clears the token in one step, so the same link cannot be opened twice.
        c.takePendingSharedToken = [this] { return std::exchange(m_pendingToken, std::nullopt); };
        auto store = std::make_unique<SecretaryStore>(std::move(c));
        // The watch asks after meetings every millisecond and the clock ticks every ten, which
        // keeps the waits in the tests short.
        store->setWatchInterval(1ms);
        store->setClockInterval(10ms);
        return store;
    }

    // Delivers blocks of 1600 equal samples, 0.1 s each at 16000 Hz: speak() gives 0.5 s and
    // speak(1) gives 0.1 s. It uses m_mic without a check, so a recording must already have opened
    // the microphone.
    void speak(int blocks = 5)
    {
        for (int i = 0; i < blocks; ++i) {
            m_mic->deliver(std::vector<float>(1600, 0.25f));
        }
    }

    // Looks in the folder that holds the audio file. After a successful upload that folder is
    // gone, so tests that read the manifest make the upload fail first.
    static std::optional<MeetingUploadManifest> manifestOf(const MeetingAudioRecorder::Result& audio)
    {
        return MeetingUploadManifest::load(QFileInfo(audio.fileURL).absolutePath());
    }

    // The media cache of the store and its uploads, when a test makes one.
    void useMediaCache()
    {
        // The cache lies inside the test's temporary folder and goes with it. Since makeStore
        // copies the pointer, this has to run first.
        m_mediaCache = std::make_unique<MeetingMediaCache>(m_home.filePath(QStringLiteral("MeetingMedia")),
                                                           MeetingMediaCache::kVideoLimitBytes,
                                                           *ApiTestServer::restClient().storage());
    }

    QTemporaryDir m_home;
    std::unique_ptr<MeetingMediaCache> m_mediaCache;
    std::shared_ptr<SecretaryPeer> m_peer;
    FFmpegAudioFileFactory m_files;
    // Points at the device owned by the store; null until a recording opens one.
    ManualAudioInputDevice* m_mic = nullptr;
    FakeDesktopNotifier m_notifier;
    FakeClipboard m_clipboard;
    FakeSleepMonitor m_sleep;
    NotificationCenter m_notifications;
    // What the application would hold after a shared link was opened; the store takes it through
    // takePendingSharedToken.
    std::optional<QString> m_pendingToken;
};

// A meeting is continued under its own reference, and a start while it records is ignored.
TEST_F(SecretaryStoreTest, StartingOpensTheWindowAndTheClockInAFreshFolderAndASecondStartChangesNothing)
{
    auto store = makeStore();
    Meeting untitled;
    untitled.id = QStringLiteral("m-1");
    untitled.title = QStringLiteral("Без названия");
    untitled.myNotes = QStringLiteral("старые заметки");
    store->continueRecording(untitled);

    EXPECT_TRUE(store->isRecording());
    EXPECT_TRUE(store->isRecordingWindowOpen());
    // "Без названия" stands for a missing title, so the field is left empty for a real one.
    EXPECT_EQ(store->recordingTitle(), QString());
    EXPECT_EQ(store->recordingNotes(), QStringLiteral("старые заметки"));
    EXPECT_EQ(store->recordingPublicRef(), QStringLiteral("m-1"));
    EXPECT_EQ(store->recordingError(), std::nullopt);
    // Waits until the clock has moved on from its start.
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 2; }));

    store->setRecordingTitle(QStringLiteral("Планёрка"));
    // Had this begun a new recording, the title would be gone and the reference empty.
    store->startRecording();
    EXPECT_EQ(store->recordingTitle(), QStringLiteral("Планёрка"));
    EXPECT_EQ(store->recordingPublicRef(), QStringLiteral("m-1"));

    // The record button: with the window hidden it only shows it again, with it shown it stops.
    store->setRecordingWindowOpen(false);
    store->recordButtonTapped();
    EXPECT_TRUE(store->isRecording());
    EXPECT_TRUE(store->isRecordingWindowOpen());
    // The window is shown again by now, so the same button ends the recording and closes the
    // window.
    store->recordButtonTapped();
    EXPECT_FALSE(store->isRecording());
    EXPECT_FALSE(store->isRecordingWindowOpen());
}

TEST_F(SecretaryStoreTest, ADemonstrationStoreUnfoldsItsScriptWithTheSecondsAndRecordsNothing)
{
    // Checks both sides of a step: second 5 shows no line and second 6 the first; second 29 shows
    // six and second 30 all seven. At 500 the count stays at seven.
    const std::pair<int, qsizetype> cases[] = {{0, 0}, {5, 0}, {6, 1}, {29, 6}, {30, 7}, {500, 7}};
    for (const auto& [seconds, lines] : cases) {
        EXPECT_EQ(SecretaryStore::scriptedLineCount(seconds), lines) << seconds;
    }
    SecretaryStore::Collaborators c;
    // Every other collaborator keeps its default, which shows that the demonstration needs neither
    // a device nor a server.
    c.isMock = true;
    SecretaryStore store(std::move(c));
    store.setClockInterval(1ms);
    EXPECT_TRUE(store.liveLines().isEmpty());
    store.startRecording();
    EXPECT_FALSE(store.recordingError().has_value());
    // With a clock of one millisecond the whole script unfolds quickly.
    ASSERT_TRUE(waitUntil([&] { return store.isLiveTranscriptComplete(); }));
    EXPECT_EQ(store.liveLines(), LiveTranscriptLine::mockScript());
    store.stopRecording();
    EXPECT_TRUE(store.liveLines().isEmpty());
    EXPECT_FALSE(store.isLiveTranscriptComplete());
}

TEST_F(SecretaryStoreTest, ARecordingWithoutAudioShowsItsErrorAndOpensNoLiveSession)
{
    // Without a microphone the start still opens a recording, but with an error and nothing to
    // save.
    auto store = makeStore(false);
    store->startRecording();
    EXPECT_TRUE(store->isRecording());
    ASSERT_TRUE(store->recordingError().has_value());
    // The same text is offered in both places: beside the recording and as the store's general
    // error.
    EXPECT_EQ(store->errorMessage(), store->recordingError());

    // Stopping hands nothing over: no meeting is made from a recording without audio.
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
    // Work queued by the stop gets its chance to run, so the empty list below means that nothing
    // was started.
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->meetings().isEmpty());
    EXPECT_EQ(m_peer->created(), 0);
}

TEST_F(SecretaryStoreTest, SleepPausesTheClockAndTheRecorderAndWakeResumesWithANotification)
{
    auto store = makeStore();
    store->startRecording();
    // Set after the start and quoted in the notification that the wake produces.
    store->setRecordingTitle(QStringLiteral("Планёрка"));
    m_sleep.wake(); // no sleep before: nothing happens
    EXPECT_TRUE(m_notifier.shown().isEmpty());

    m_sleep.sleep();
    // The system may report sleep twice in a row; the second notice changes nothing, and one wake
    // ends the pause.
    m_sleep.sleep();
    EXPECT_TRUE(store->isPausedForSleep());
    const int paused = store->recordingSeconds().value_or(-1);
    QTest::qWait(60);
    // The clock would have ticked about six times in the 60 ms and must show the same second as
    // before.
    EXPECT_EQ(store->recordingSeconds(), paused);

    m_sleep.wake();
    EXPECT_FALSE(store->isPausedForSleep());
    EXPECT_TRUE(store->resumedAfterSleepAt().has_value());
    // A single notification for the pair of sleeps, and none from the wake that came before them.
    ASSERT_EQ(m_notifier.shown().size(), 1);
    EXPECT_EQ(m_notifier.shown().first().title, QStringLiteral("Запись встречи продолжается"));
    EXPECT_EQ(m_notifier.shown().first().identifier, QStringLiteral("meeting-resumed"));
    EXPECT_EQ(m_notifier.shown().first().body,
              QStringLiteral(
                  "«Планёрка»: Компьютер засыпал — запись стояла на паузе и продолжилась в ту же встречу."));
    // The clock continues from the paused value and does not start again at zero.
    EXPECT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) > paused; }));

    // Stopping while paused clears the pause, and later notices reach nothing.
    m_sleep.sleep();
    store->stopRecording();
    EXPECT_FALSE(store->isPausedForSleep());
    m_sleep.wake();
    // The count has not grown, because no recording was left to resume.
    EXPECT_EQ(m_notifier.shown().size(), 1);
}

TEST_F(SecretaryStoreTest, AStopWritesTheManifestAndUploadsUntilTheMeetingIsProcessed)
{
    // Two answers in a row: the first keeps the meeting busy, and the second ends the watch.
    m_peer->setStatusesAfterProcessing({QStringLiteral("processing"), QStringLiteral("completed")});
    auto store = makeStore();
    store->startRecording();
    // White space at both ends must not reach the title of the meeting.
    store->setRecordingTitle(QStringLiteral("  Планёрка \n"));
    store->setRecordingNotes(QStringLiteral("заметки"));
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
    ASSERT_TRUE(store->lastRecordedAudio().has_value());

    // An empty list of uploads means "finished" only once the meeting exists, so both are awaited
    // together.
    ASSERT_TRUE(waitUntil([&] { return !store->meetings().isEmpty() && store->activeUploads().isEmpty(); }));
    const Meeting meeting = store->meetings().first();
    EXPECT_EQ(meeting.title, QStringLiteral("Планёрка"));
    EXPECT_TRUE(m_peer->hasMeeting(meeting.id));
    EXPECT_TRUE(store->uploadErrors().isEmpty());
    // The watch follows the meeting until the server has processed it.
    EXPECT_TRUE(waitUntil([&] { return !store->meetings().first().isBusy(); }));
    // The follow-up run removed the folder once everything was sent.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(store->lastRecordedAudio()->fileURL).absolutePath()));
    EXPECT_TRUE(store->pendingUploads().isEmpty());
}

TEST_F(SecretaryStoreTest, TheFinishingTaskKeepsItsOwnReferenceWhenANewRecordingStarts)
{
    auto store = makeStore();
    // Set for up to fifty requests, so the automatic attempts in this test cannot slip through to
    // a success that would remove the folder.
    m_peer->failNext("POST", ".*", ScriptedResponse::json(503, QJsonObject{{"detail", "занято"}}), 50);
    store->startRecording();
    // Gives the first recording the reference that the capture socket would otherwise deliver.
    store->handleLive(MeetingLiveEvent::ready(QStringLiteral("ref-a")), true);
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
    // A copy, because the second recording below may replace the store's value.
    const MeetingAudioRecorder::Result first = *store->lastRecordedAudio();
    // Right after the stop the card is already listed under "ref-a" and marked as being
    // transcribed.
    EXPECT_EQ(ids(store->meetings()), QStringList{QStringLiteral("ref-a")});
    EXPECT_TRUE(store->meetings().first().isTranscribing);

    store->startRecording();
    // The second recording begins while the first is still being saved, and must not inherit
    // "ref-a".
    EXPECT_EQ(store->recordingPublicRef(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !store->uploadErrors().isEmpty(); }));

    const auto manifest = manifestOf(first);
    ASSERT_TRUE(manifest.has_value());
    // The manifest carries the reference the first recording had when it stopped, not the store's
    // present one, which is empty.
    EXPECT_EQ(manifest->publicRef, QStringLiteral("ref-a"));
    // No title was typed in, so none is written.
    EXPECT_EQ(manifest->title, QString());
    ASSERT_EQ(manifest->files.size(), 1);
    EXPECT_EQ(manifest->files.first().kind, QStringLiteral("audio"));
    EXPECT_EQ(store->recordingPublicRef(), std::nullopt);
    // The failed run drops the card's progress and leaves the recording stalled with its error.
    EXPECT_FALSE(store->uploadProgress().contains(QStringLiteral("ref-a")));
    EXPECT_TRUE(store->isUploadStalled(QStringLiteral("ref-a")));
    // Ends the second recording, so that the store is not destroyed in the middle of it.
    store->stopRecording();
}

TEST_F(SecretaryStoreTest, ARecordingLeftByAnEarlierRunIsUploadedAtTheNextLoad)
{
    {
        // This store stands for the earlier run. Leaving the block destroys it, and only the files
        // in the data folder pass to the next one.
        auto store = makeStore();
        m_peer->failNext("POST", ".*", ScriptedResponse::dropped(), 50);
        store->startRecording();
        speak();
        ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
        store->stopRecording();
        // The error shows that the upload was tried and has failed, so the recording is really
        // left over when the store goes.
        ASSERT_TRUE(waitUntil([&] { return !store->uploadErrors().isEmpty(); }));
    }
    m_peer->clearFailures();
    auto store = makeStore();
    // Loading finds the folder on disk and sends it without any request from the person.
    QCoro::waitFor(store->load());
    ASSERT_TRUE(waitUntil([&] { return store->pendingUploads().isEmpty() && !store->isRetryingUploads(); }));
    EXPECT_EQ(m_peer->created(), 1);
    // The uploaded recording and the meeting listed by the server are one card, not two.
    EXPECT_EQ(store->meetings().size(), 1);
}

TEST_F(SecretaryStoreTest, StalledUploadsWaitWhileOfflineAndGoWhenTheNetworkIsBack)
{
    {
        auto store = makeStore();
        m_peer->failNext("POST", ".*", ScriptedResponse::dropped(), 50);
        store->startRecording();
        speak();
        ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
        store->stopRecording();
        ASSERT_TRUE(waitUntil([&] { return !store->uploadErrors().isEmpty(); }));
    }
    m_peer->clearFailures();
    auto path = std::make_unique<FakeNetworkPathSource>();
    // Taken before the move, because path is empty afterwards.
    FakeNetworkPathSource* network = path.get();
    auto store = makeStore(true, true, std::move(path));
    // The store begins watching the network by itself, and only once.
    EXPECT_EQ(network->starts(), 1);
    // Lists the leftover recording but leaves it unsent, so the stalled entry can be checked
    // first.
    store->refreshPendingUploads();
    ASSERT_EQ(store->stalledUploads().size(), 1);

    network->report(false);
    EXPECT_FALSE(store->isOnline());
    // Going offline must not set off an attempt that could only fail.
    EXPECT_FALSE(store->isRetryingUploads());
    // Coming back online starts the upload; no other call in this test asks for it.
    network->report(true);
    EXPECT_TRUE(store->isOnline());
    ASSERT_TRUE(waitUntil([&] { return store->pendingUploads().isEmpty() && !store->isRetryingUploads(); }));
    EXPECT_EQ(m_peer->created(), 1);
}

TEST_F(SecretaryStoreTest, TheLiveTranscriptComesFromTheCaptureSocketIntoBubbles)
{
    CapturePeer capture(server());
    CapturePeer::Script script;
    script.newPublicRef = QStringLiteral("live-ref");
    // The peer answers after the first and the third chunk, the second time with the longer text.
    // Both belong to one utterance and so to one bubble.
    script.transcriptsAfterChunks = {{1, QStringLiteral("Добрый день!")},
                                     {3, QStringLiteral("Добрый день, коллеги.")}};
    capture.setScript(script);
    auto store = makeStore(true, true, nullptr, server().wsBaseUrl());
    store->startRecording();
    // The reference arrives over the socket before any sound has been delivered.
    ASSERT_TRUE(waitUntil([&] { return store->recordingPublicRef().has_value(); }));
    EXPECT_EQ(store->recordingPublicRef(), QStringLiteral("live-ref"));
    ASSERT_TRUE(waitUntil([&] {
        // Speaking inside the poll keeps chunks coming until the third has reached the peer,
        // however the blocks are cut up on the way. The bubble leaves out the full stop that ends
        // the script's text.
        speak(1);
        return !store->liveBubbles().isEmpty() &&
               store->liveBubbles().first().text.endsWith(QStringLiteral("коллеги"));
    }));
    // The longer text has replaced the shorter one in place.
    EXPECT_EQ(store->liveBubbles().size(), 1);
    EXPECT_TRUE(store->liveBubbles().first().isMe);
    // Only the microphone is captured, so there is one connection and its channel is "mic".
    ASSERT_EQ(capture.connections().size(), 1);
    EXPECT_EQ(capture.connections().first().channel, QStringLiteral("mic"));

    // The stop ends the capture after the last audio and hands the reference to the manifest.
    m_peer->failNext("POST", ".*", ScriptedResponse::json(503, QJsonObject{{"detail", "занято"}}), 50);
    store->stopRecording();
    ASSERT_TRUE(waitUntil([&] { return !store->uploadErrors().isEmpty(); }));
    // The socket was closed in an orderly way, not merely dropped when the store went away.
    EXPECT_TRUE(capture.connections().first().ended);
    // Readable only because the refused upload left the folder in place.
    EXPECT_EQ(manifestOf(*store->lastRecordedAudio())->publicRef, QStringLiteral("live-ref"));
}

TEST_F(SecretaryStoreTest, SignOutStopsALiveRecordingAndLeavesItsManifestForTheNextStart)
{
    auto store = makeStore();
    m_peer->failNext("POST", ".*", ScriptedResponse::dropped(), 50);
    store->startRecording();
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    // Sign-out has to stop the recording itself; the test does not call stopRecording.
    QCoro::waitFor(store->finishForSignOut());
    EXPECT_FALSE(store->isRecording());
    ASSERT_TRUE(store->lastRecordedAudio().has_value());
    EXPECT_TRUE(manifestOf(*store->lastRecordedAudio()).has_value());
    // The folder still counts as pending, so the next start can upload it.
    EXPECT_EQ(MeetingUploadFolders::pending().size(), 1);
}

// The disk fills while the meeting is recorded: its manifest cannot be written, the person is
// told so and where the files are, the media stay, and no card waits for an upload.
TEST_F(SecretaryStoreTest, AMeetingWhoseManifestCannotBeSavedSaysSoAndKeepsItsMedia)
{
    KESTRO_RUN_ON_SMALL_DISK(4096);
    // Moves the data folder onto the small disk, overriding SetUp, before the store begins to
    // write.
    qputenv("XDG_DATA_HOME", SmallDisk::folder().toLocal8Bit());
    auto store = makeStore();
    store->startRecording();
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    // By now the audio file has content, so what fails for want of space is the manifest written
    // at the stop.
    SmallDisk::fill(SmallDisk::folder());
    store->stopRecording();

    ASSERT_TRUE(waitUntil([&] { return store->errorMessage().has_value(); }));
    ASSERT_TRUE(store->lastRecordedAudio().has_value());
    const QString folder = QFileInfo(store->lastRecordedAudio()->fileURL).absolutePath();
    EXPECT_TRUE(store->errorMessage()->contains(QStringLiteral("нет места")))
        << store->errorMessage()->toStdString();
    // The message names the folder, so the person can find the recording by hand.
    EXPECT_TRUE(store->errorMessage()->contains(folder));
    // No manifest can be loaded, so a later run has nothing that describes this recording.
    EXPECT_FALSE(manifestOf(*store->lastRecordedAudio()));
    // The failure to save must not cost the sound already written.
    EXPECT_GT(QFileInfo(store->lastRecordedAudio()->fileURL).size(), 0);
    for (const MeetingUploadProgress& progress : store->uploadProgress()) {
        EXPECT_NE(progress.stage, MeetingUploadProgress::Stage::preparing);
    }
    // A card marked as being transcribed would wait for a result that cannot come.
    for (const Meeting& meeting : store->meetings()) {
        EXPECT_FALSE(meeting.isTranscribing) << meeting.id.toStdString();
    }
}

TEST_F(SecretaryStoreTest, ALateLiveAnswerIsDroppedAndDoesNotBlockTheNextRecording)
{
    auto store = makeStore();
    store->startRecording();
    // The question below needs a reference to be sent to the server; without one it would be
    // answered locally.
    store->handleLive(MeetingLiveEvent::ready(QStringLiteral("ref-a")), true);
    store->handleLive(MeetingLiveEvent::transcript(QStringLiteral("Привет всем")), true);
    // False stands for the other side of the call, so this line is labelled "Собеседники" in the
    // context.
    store->handleLive(MeetingLiveEvent::transcript(QStringLiteral("Добрый день")), false);
    m_peer->failNext("POST", ".*/ask", [] {
        ScriptedResponse slow =
            ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"answer", "поздно"}}}});
        // The answer comes a second later, after the recording it belongs to has been stopped and
        // another begun.
        slow.delayMs = 1000;
        return slow;
    }());
    store->askDuringRecording(QStringLiteral("  Что я пропустил?  "));
    EXPECT_TRUE(store->isLiveAnswering());
    // The recording's own requests may reach the server first.
    const auto question = []() -> std::optional<RecordedRequest> {
        for (const RecordedRequest& request : server().requests()) {
            if (request.path.endsWith(QLatin1String("/ask"))) {
                return request;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return question().has_value(); }));
    const QJsonObject body = question()->jsonObject().value_or(QJsonObject());
    // The surrounding spaces are gone from what was sent.
    EXPECT_EQ(body.value("question").toString(), QStringLiteral("Что я пропустил?"));
    EXPECT_EQ(body.value("live_context").toString(),
              QStringLiteral("Вы: Привет всем\nСобеседники: Добрый день"));

    // Listens from before the stop, because the answer is dropped at some moment after it.
    LogCapture log("kestro.SecretaryStore");
    store->stopRecording();
    store->startRecording();
    // Stopping has to clear the waiting mark, or the new recording could not ask until the old
    // answer came.
    EXPECT_FALSE(store->isLiveAnswering());
    ASSERT_TRUE(waitUntil([&] {
        return log.messages().contains(
            QStringLiteral("a live answer came after its recording and was dropped"));
    }));
    // Checked only after the log shows that the answer has arrived, since an empty chat before
    // that would prove nothing.
    EXPECT_TRUE(store->liveChat().isEmpty());

    // Without a reference yet the question is answered locally.
    store->askDuringRecording(QStringLiteral("Кто здесь?"));
    // One message is the question and the other the local reply.
    ASSERT_EQ(store->liveChat().size(), 2);
    EXPECT_EQ(store->liveChat().last().text,
              QStringLiteral("Запись ещё подключается — спросите через пару секунд."));
    store->stopRecording();
}

// The refused delete may restore its own meeting only; another one deleted in the meantime has to
// stay away.
TEST_F(SecretaryStoreTest, AFailedDeletePutsBackOnlyWhatItRemoved)
{
    for (const QString& ref : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        m_peer->addMeeting(record(ref));
    }
    auto store = makeStore();
    QCoro::waitFor(store->load());
    ASSERT_EQ(ids(store->meetings()), (QStringList{"a", "b", "c"}));

    ScriptedResponse refused = ScriptedResponse::json(500, QJsonObject{{"detail", "нет"}});
    // Keeps the first delete waiting for 200 ms while the second one runs to its end.
    refused.delayMs = 200;
    m_peer->failNext("DELETE", ".*/b", refused);
    // Not awaited yet: "b" has already left the list, so the next line's index 1 means "c" and not
    // "b".
    auto failing = store->deleteMeeting(store->meetings().at(1));
    QCoro::waitFor(store->deleteMeeting(store->meetings().at(1)));
    // Only now does the refusal arrive, and "b" is put back.
    QCoro::waitFor(std::move(failing));

    // The list went from a, b, c to a, c, then to a, and ends as a, b.
    EXPECT_EQ(ids(store->meetings()), (QStringList{"a", "b"}));
    EXPECT_EQ(store->errorMessage(), QStringLiteral("Не удалось удалить запись"));
    EXPECT_FALSE(m_peer->hasMeeting("c"));
}

TEST_F(SecretaryStoreTest, AnUploadedRecordingPlaysFromTheMediaCacheAlsoWithTheServerGone)
{
    useMediaCache();
    auto store = makeStore();
    store->startRecording();
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
    ASSERT_TRUE(waitUntil([&] { return !store->meetings().isEmpty() && store->activeUploads().isEmpty(); }));
    const Meeting meeting = store->meetings().first();
    // Each meeting has its own folder in the cache, looked up by its id.
    const QString folder = *m_mediaCache->directory(meeting.id);

    // The mixed audio was moved into the cache right after its upload; storage is not asked.
    server().clearRequests();
    const MeetingPlayback online = QCoro::waitFor(store->playback(meeting.id));
    ASSERT_EQ(online.audio.size(), 1);
    ASSERT_TRUE(online.audio.first().isLocalFile());
    // The slash keeps a folder whose name merely begins the same way from passing.
    EXPECT_TRUE(online.audio.first().toLocalFile().startsWith(folder + QLatin1Char('/')));
    for (const RecordedRequest& request : server().requests()) {
        EXPECT_FALSE(request.path.startsWith(QLatin1String(SecretaryPeer::kStoragePrefix)))
            << qPrintable(request.path);
    }
    QFile adopted(online.audio.first().toLocalFile());
    ASSERT_TRUE(adopted.open(QIODevice::ReadOnly));
    // The bytes as recorded, against which the file fetched from storage is compared at the end.
    const QByteArray recorded = adopted.readAll();
    adopted.close();

    // Cuts off the audio request, as if the server were gone; the cached file has to be enough.
    m_peer->failNext("GET", ".*/audio", ScriptedResponse::dropped(), 5);
    const MeetingPlayback offline = QCoro::waitFor(store->playback(meeting.id));
    EXPECT_EQ(offline.audio, online.audio);
    m_peer->clearFailures();

    // A part missing here streams from storage meanwhile and is downloaded for the next time.
    ASSERT_TRUE(QFile::remove(online.audio.first().toLocalFile()));
    const MeetingPlayback streamed = QCoro::waitFor(store->playback(meeting.id));
    ASSERT_EQ(streamed.audio.size(), 1);
    EXPECT_EQ(streamed.audio.first().scheme(), QStringLiteral("http"));
    // The download runs beside the streaming, and its end is seen when nothing is listed as
    // downloading.
    ASSERT_TRUE(waitUntil([&] { return m_mediaCache->downloading().isEmpty(); }));
    EXPECT_EQ(QCoro::waitFor(store->playback(meeting.id)).audio, online.audio);
    QFile downloaded(online.audio.first().toLocalFile());
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), recorded);

    QCoro::waitFor(store->deleteMeeting(meeting));
    // The meeting's folder goes with the meeting; the cache's base directory stays.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(m_mediaCache->baseDirectory()));
}

// Saves of one meeting do not overlap, so an older text cannot arrive after a newer one and win.
TEST_F(SecretaryStoreTest, NotesAreSavedOneRequestAtATimeEndingWithTheLatestText)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    QCoro::waitFor(store->load());
    ScriptedResponse slow =
        ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"public_ref", "a"}}}});
    // All three edits are made while this answer is awaited.
    slow.delayMs = 150;
    m_peer->failNext("PATCH", ".*/a", slow);
    // Leaves out the load's requests, since every entry in the log is read as a save below.
    server().clearRequests();
    for (const QString& notes : {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")}) {
        store->updateNotes("a", notes);
    }
    // The newest text is shown at once, although only the first is on its way to the server.
    EXPECT_EQ(store->meeting("a")->myNotes, QStringLiteral("три"));
    EXPECT_TRUE(store->unsavedMeetings().contains("a"));
    ASSERT_TRUE(waitUntil([&] { return store->unsavedMeetings().isEmpty(); }));
    QStringList sent;
    for (const RecordedRequest& request : server().requests()) {
        sent.append(request.jsonObject().value_or(QJsonObject()).value("notes").toString());
    }
    // The middle text is skipped: when the first save ends, the store sends what the notes are by
    // then.
    EXPECT_EQ(sent, (QStringList{"один", "три"}));
    EXPECT_EQ(m_peer->meeting("a").value("notes").toString(), QStringLiteral("три"));
}

TEST_F(SecretaryStoreTest, ARefusedSaveStaysUnsavedUntilALaterEditGoesThrough)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    QCoro::waitFor(store->load());
    // One refusal only; the next save of the task reaches the peer as usual.
    m_peer->failNext("PATCH", ".*/action-items/.*", ScriptedResponse::json(500, QJsonObject()));
    store->toggleTask("a", "t1");
    // The tick shows immediately and is kept after the refusal.
    EXPECT_TRUE(store->meeting("a")->report->tasks.first().isDone);
    // The load's request is still in the log, so the save is the second one.
    ASSERT_TRUE(waitUntil([&] { return server().requests().size() >= 2; }));
    // The request is logged before its answer is handled, so this leaves time for the refusal to
    // take effect.
    QTest::qWait(50);
    EXPECT_TRUE(store->unsavedMeetings().contains("a"));

    // An edit of the notes is enough to send the task change again; the task itself is not
    // touched.
    store->updateNotes("a", QStringLiteral("после сбоя"));
    ASSERT_TRUE(waitUntil([&] { return store->unsavedMeetings().isEmpty(); }));
    const QJsonObject task = m_peer->meeting("a").value("action_items").toArray().first().toObject();
    EXPECT_TRUE(task.value("is_done").toBool());
}

// An edit made while a refused save is still on its way goes out after the refusal, with the
// refused change, rather than waiting for yet another edit.
TEST_F(SecretaryStoreTest, AnEditMadeWhileARefusedSaveIsOnItsWayIsSent)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    QCoro::waitFor(store->load());
    ScriptedResponse refusal = ScriptedResponse::json(500, QJsonObject());
    // Leaves room to edit the notes between the arrival of the save and its refusal.
    refusal.delayMs = 400;
    m_peer->failNext("PATCH", ".*/action-items/.*", refusal);
    store->toggleTask("a", "t1");
    // Without this wait the edit could be made before the save was sent, and the two might not
    // overlap.
    ASSERT_TRUE(waitUntil([&] { return server().requests().size() >= 2; }));
    store->updateNotes("a", QStringLiteral("пока ждали ответа"));

    // The test makes no other edit, so both changes must go out by themselves once the refusal is
    // in.
    ASSERT_TRUE(waitUntil([&] { return store->unsavedMeetings().isEmpty(); }));
    EXPECT_EQ(m_peer->meeting("a").value("notes").toString(), QStringLiteral("пока ждали ответа"));
    const QJsonObject task = m_peer->meeting("a").value("action_items").toArray().first().toObject();
    EXPECT_TRUE(task.value("is_done").toBool());
}

TEST_F(SecretaryStoreTest, ASharedLinkIsOpenedOnceAndItsMeetingRequested)
{
    m_peer->addMeeting(record("shared-1"));
    m_peer->addShareToken("tok", "shared-1");
    // Already waiting when the store is made, as after a start from a link.
    m_pendingToken = QStringLiteral("tok");
    auto store = makeStore();
    ASSERT_TRUE(waitUntil([&] { return store->requestedMeetingID().has_value(); }));
    EXPECT_EQ(store->requestedMeetingID(), QStringLiteral("shared-1"));
    // The token was taken, so the link will not be opened again.
    EXPECT_EQ(m_pendingToken, std::nullopt);

    m_pendingToken = QStringLiteral("broken");
    // A payload that is not a string is passed over, and the pending token is left where it was.
    m_notifications.post(QLatin1String(NotificationCenter::openSharedMeeting), 42);
    EXPECT_EQ(m_pendingToken, QStringLiteral("broken"));
    m_notifications.post(QLatin1String(NotificationCenter::openSharedMeeting), QStringLiteral("broken"));
    // The peer was given only "tok", so "broken" leads to the error for a link that no longer
    // works.
    ASSERT_TRUE(waitUntil([&] { return store->errorMessage().has_value(); }));
    EXPECT_EQ(store->errorMessage(), QStringLiteral("Ссылка не работает — возможно, автор выключил доступ"));

    EXPECT_TRUE(QCoro::waitFor(store->copyShareLink("shared-1")));
    EXPECT_FALSE(m_clipboard.text().isEmpty());
    // The clipboard and the meeting hold the same address.
    EXPECT_EQ(store->meeting("shared-1")->shareURL, m_clipboard.text());
}

// A question about a meeting goes out trimmed, with the conversation so far as its history; while
// its answer is awaited a second question is dropped without a trace.
TEST_F(SecretaryStoreTest, AQuestionCarriesItsHistoryAndOneAskedWhileWaitingIsDropped)
{
    m_peer->addMeeting(record("a"));
    // The chat is addressed by meeting id and works here without the meetings having been loaded.
    auto store = makeStore();
    ScriptedResponse slow =
        ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"answer", "Первый ответ"}}}});
    slow.delayMs = 300;
    m_peer->failNext("POST", ".*/a/ask", slow);
    // The counts below take in questions only.
    server().clearRequests();

    // Runs as far as its first wait, so the trimmed question and the typing mark are there before
    // the answer.
    auto first = store->ask(QStringLiteral("  О чём была встреча?\n"), QStringLiteral("a"));
    ASSERT_EQ(store->messages("a").size(), 1);
    EXPECT_EQ(store->messages("a").first().text, QStringLiteral("О чём была встреча?"));
    EXPECT_TRUE(store->typingIn().contains("a"));
    // Finishes at once because an answer is awaited for "a": it adds no message and sends no
    // request.
    QCoro::waitFor(store->ask(QStringLiteral("Ещё вопрос"), QStringLiteral("a")));
    EXPECT_EQ(store->messages("a").size(), 1);
    QCoro::waitFor(std::move(first));

    ASSERT_EQ(store->messages("a").size(), 2);
    EXPECT_EQ(store->messages("a").last().role, ChatMessage::Role::assistant);
    EXPECT_EQ(store->messages("a").last().text, QStringLiteral("Первый ответ"));
    EXPECT_FALSE(store->typingIn().contains("a"));
    // One request proves that the second question did not go out later either.
    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().first().jsonObject()->value("question").toString(),
              QStringLiteral("О чём была встреча?"));

    QCoro::waitFor(store->ask(QStringLiteral("Какие задачи и на ком?"), QStringLiteral("a")));
    ASSERT_EQ(server().requests().size(), 2);
    const QJsonArray history = server().requests().last().jsonObject()->value("history").toArray();
    // The earlier question and its answer; the new question is sent in its own field and is not
    // part of the history.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.at(0).toObject().value("role").toString(), QStringLiteral("user"));
    EXPECT_EQ(history.at(1).toObject().value("text").toString(), QStringLiteral("Первый ответ"));
    // With no scripted answer left, the peer replies by repeating the question after "Ответ: ".
    EXPECT_EQ(store->messages("a").last().text, QStringLiteral("Ответ: Какие задачи и на ком?"));

    // Only white space, so nothing is left after trimming. The chat stays at two questions and two
    // answers, and the request count at two.
    QCoro::waitFor(store->ask(QStringLiteral(" \n\t "), QStringLiteral("a")));
    EXPECT_EQ(store->messages("a").size(), 4);
    EXPECT_EQ(server().requests().size(), 2);
}

// A refused question is answered with the fallback text; a chat cleared while the answer is awaited
// keeps the waiting, and the late answer stands alone in it.
TEST_F(SecretaryStoreTest, ARefusedQuestionGetsTheFallbackAndAClearedChatTakesTheLateAnswerAlone)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    m_peer->failNext("POST", ".*/a/ask", ScriptedResponse::json(500, QJsonObject{{"detail", "сбой"}}));
    QCoro::waitFor(store->ask(QStringLiteral("Что осталось без ответа?"), QStringLiteral("a")));
    // The question stays in the chat and the fallback takes the place of the answer.
    ASSERT_EQ(store->messages("a").size(), 2);
    EXPECT_EQ(store->messages("a").last().text,
              QStringLiteral("Не удалось получить ответ. Попробуйте ещё раз."));

    ScriptedResponse slow =
        ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"answer", "Поздний ответ"}}}});
    slow.delayMs = 200;
    m_peer->failNext("POST", ".*/a/ask", slow);
    // Left pending, so that the chat can be cleared during the 200 ms before the answer.
    auto pending = store->ask(QStringLiteral("Кто отвечает за релиз?"), QStringLiteral("a"));
    store->clearChat("a");
    EXPECT_TRUE(store->messages("a").isEmpty());
    // Clearing removes the messages but not the wait, so the chat still shows that an answer is
    // coming.
    EXPECT_TRUE(store->typingIn().contains("a"));
    QCoro::waitFor(std::move(pending));
    // Only the answer is there: clearing removed its question, and the answer does not bring it
    // back.
    ASSERT_EQ(store->messages("a").size(), 1);
    EXPECT_EQ(store->messages("a").first().text, QStringLiteral("Поздний ответ"));
    EXPECT_FALSE(store->typingIn().contains("a"));
}

// A vote toggles: the same vote again clears it, the other one replaces it; an unknown message or
// meeting changes nothing.
TEST_F(SecretaryStoreTest, VotesToggleOnOneAnswerOnly)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    QCoro::waitFor(store->ask(QStringLiteral("Вопрос"), QStringLiteral("a")));
    // The last message is the answer; votes are addressed by its id together with the meeting's.
    const QUuid answer = store->messages("a").last().id;
    using Vote = ChatMessage::Vote;
    // Each pair is a vote and the state expected after it: up sets up, up again clears it, down
    // sets down, and up then replaces down without a clearing step between.
    const QList<std::pair<Vote, std::optional<Vote>>> steps = {
        {Vote::up, Vote::up}, {Vote::up, std::nullopt}, {Vote::down, Vote::down}, {Vote::up, Vote::up}};
    for (const auto& [vote, expected] : steps) {
        store->vote(vote, answer, "a");
        EXPECT_EQ(store->messages("a").last().vote, expected);
    }
    // The question above the answer has taken none of the votes.
    EXPECT_EQ(store->messages("a").first().vote, std::nullopt);
    store->vote(Vote::down, QUuid::createUuid(), "a");
    // The id is a real one but belongs to the chat of "a"; under "b" it finds nothing, and no
    // empty chat may be created for "b".
    store->vote(Vote::down, answer, "b");
    EXPECT_EQ(store->messages("a").last().vote, Vote::up);
    EXPECT_FALSE(store->chats().contains("b"));
}

} // namespace
