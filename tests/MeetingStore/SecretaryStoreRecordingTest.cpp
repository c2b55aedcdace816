/*
 * Tests a recording from its start to the processed meeting, including sleep, sign-out, lost
 * network, a full disk and live events. Most tests take the same path: start, feed sound with
 * speak, wait for the clock to move, stop, then wait for the upload to succeed or leave an error.
 * Uploads are made to fail by scripting the peer's answers to POST, which keeps the manifest and
 * media on disk where they can be examined. Tests of a later run destroy one store and make
 * another over the same data folder.
 */
#include "SecretaryStoreFixture.h"

namespace {

using namespace SecretaryStoreSuite;

// Continues an existing meeting, then checks that a second start during the recording resets
// neither its title nor its reference.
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
    // The placeholder title "Без названия" is not carried over; the title field starts empty,
    // while the notes and the reference are kept.
    EXPECT_EQ(store->recordingTitle(), QString());
    EXPECT_EQ(store->recordingNotes(), QStringLiteral("старые заметки"));
    EXPECT_EQ(store->recordingPublicRef(), QStringLiteral("m-1"));
    EXPECT_EQ(store->recordingError(), std::nullopt);
    // Two seconds on the clock show that it is running and not merely started.
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 2; }));

    store->setRecordingTitle(QStringLiteral("Планёрка"));
    // A start that took effect would clear the title just set and the reference "m-1".
    store->startRecording();
    EXPECT_EQ(store->recordingTitle(), QStringLiteral("Планёрка"));
    EXPECT_EQ(store->recordingPublicRef(), QStringLiteral("m-1"));

    // The record button: with the window hidden it only shows it again, with it shown it stops.
    store->setRecordingWindowOpen(false);
    store->recordButtonTapped();
    EXPECT_TRUE(store->isRecording());
    EXPECT_TRUE(store->isRecordingWindowOpen());
    store->recordButtonTapped();
    EXPECT_FALSE(store->isRecording());
    EXPECT_FALSE(store->isRecordingWindowOpen());
}

TEST_F(SecretaryStoreTest, ADemonstrationStoreUnfoldsItsScriptWithTheSecondsAndRecordsNothing)
{
    // The script has seven lines: the first appears at second 6, the seventh at second 30, and
    // later seconds add nothing. The pairs 5 and 6, 29 and 30 sit on either side of a step.
    const std::pair<int, qsizetype> cases[] = {{0, 0}, {5, 0}, {6, 1}, {29, 6}, {30, 7}, {500, 7}};
    for (const auto& [seconds, lines] : cases) {
        EXPECT_EQ(SecretaryStore::scriptedLineCount(seconds), lines) << seconds;
    }
    SecretaryStore::Collaborators c;
    // No microphone, files or server are supplied, so a demonstration store must get along without
    // them.
    c.isMock = true;
    SecretaryStore store(std::move(c));
    store.setClockInterval(1ms);
    EXPECT_TRUE(store.liveLines().isEmpty());
    store.startRecording();
    EXPECT_FALSE(store.recordingError().has_value());
    ASSERT_TRUE(waitUntil([&] { return store.isLiveTranscriptComplete(); }));
    EXPECT_EQ(store.liveLines(), LiveTranscriptLine::mockScript());
    // Stopping takes the script back to its beginning: no lines, and not complete.
    store.stopRecording();
    EXPECT_TRUE(store.liveLines().isEmpty());
    EXPECT_FALSE(store.isLiveTranscriptComplete());
}

TEST_F(SecretaryStoreTest, ARecordingWithoutAudioShowsItsErrorAndOpensNoLiveSession)
{
    // The first argument leaves the store without a way to make a microphone.
    auto store = makeStore(false);
    store->startRecording();
    // A missing microphone does not prevent the recording state: the window and clock work, and
    // the error is shown beside them.
    EXPECT_TRUE(store->isRecording());
    ASSERT_TRUE(store->recordingError().has_value());
    EXPECT_EQ(store->errorMessage(), store->recordingError());

    // Stopping hands nothing over: no meeting is made from a recording without audio.
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
    // Lets queued work run, so that a meeting created by mistake would show up in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->meetings().isEmpty());
    EXPECT_EQ(m_peer->created(), 0);
}

TEST_F(SecretaryStoreTest, SleepPausesTheClockAndTheRecorderAndWakeResumesWithANotification)
{
    auto store = makeStore();
    store->startRecording();
    store->setRecordingTitle(QStringLiteral("Планёрка"));
    m_sleep.wake(); // no sleep before: nothing happens
    EXPECT_TRUE(m_notifier.shown().isEmpty());

    m_sleep.sleep();
    // A repeated sleep notice must not pause twice; a single wake below has to be enough to
    // resume.
    m_sleep.sleep();
    EXPECT_TRUE(store->isPausedForSleep());
    // With no seconds at all this would be -1, and the comparison after the wait would fail.
    const int paused = store->recordingSeconds().value_or(-1);
    // About six ticks of the 10 ms clock, none of which may be counted during the pause.
    QTest::qWait(60);
    EXPECT_EQ(store->recordingSeconds(), paused);

    m_sleep.wake();
    EXPECT_FALSE(store->isPausedForSleep());
    EXPECT_TRUE(store->resumedAfterSleepAt().has_value());
    // Two sleeps and one wake give exactly one notification.
    ASSERT_EQ(m_notifier.shown().size(), 1);
    EXPECT_EQ(m_notifier.shown().first().title, QStringLiteral("Запись встречи продолжается"));
    EXPECT_EQ(m_notifier.shown().first().identifier, QStringLiteral("meeting-resumed"));
    EXPECT_EQ(m_notifier.shown().first().body,
              QStringLiteral(
                  "«Планёрка»: Компьютер засыпал — запись стояла на паузе и продолжилась в ту же встречу."));
    EXPECT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) > paused; }));

    // Stopping while paused clears the pause, and later notices reach nothing.
    m_sleep.sleep();
    store->stopRecording();
    EXPECT_FALSE(store->isPausedForSleep());
    m_sleep.wake();
    // Still the one from the first wake: the recording has ended, so this wake tells nobody
    // anything.
    EXPECT_EQ(m_notifier.shown().size(), 1);
}

TEST_F(SecretaryStoreTest, AStopWritesTheManifestAndUploadsUntilTheMeetingIsProcessed)
{
    // The server reports "processing" before "completed", so the store has to ask again to see the
    // end.
    m_peer->setStatusesAfterProcessing({QStringLiteral("processing"), QStringLiteral("completed")});
    auto store = makeStore();
    store->startRecording();
    // The spaces and line break are there to be trimmed; the meeting is expected as "Планёрка".
    store->setRecordingTitle(QStringLiteral("  Планёрка \n"));
    store->setRecordingNotes(QStringLiteral("заметки"));
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
    // The recorded audio is known as soon as the stop returns, before anything is uploaded.
    ASSERT_TRUE(store->lastRecordedAudio().has_value());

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

// What a meeting freed goes back to the system once its recording is saved and again once its
// upload has ended, not while it records.
TEST_F(SecretaryStoreTest, AMeetingGivesBackTheMemoryItFreedWhenSavedAndWhenUploaded)
{
    auto store = makeStore();
    store->startRecording();
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    // Sound has been recorded by now, and no memory may have been given back during it.
    EXPECT_EQ(m_memory.releases(), 0);
    store->stopRecording();
    // The stop itself releases nothing; the release follows later, when the recording has been
    // saved.
    EXPECT_EQ(m_memory.releases(), 0);
    EXPECT_TRUE(waitUntil([&] { return m_memory.releases() >= 1; }));
    ASSERT_TRUE(waitUntil([&] { return !store->meetings().isEmpty() && store->activeUploads().isEmpty(); }));
    // One release for the save and one for the end of the upload; more are allowed.
    EXPECT_GE(m_memory.releases(), 2);
}

TEST_F(SecretaryStoreTest, TheFinishingTaskKeepsItsOwnReferenceWhenANewRecordingStarts)
{
    auto store = makeStore();
    // Every kind of POST is refused up to fifty times, so the upload fails and the manifest stays
    // on disk to be read.
    m_peer->failNext("POST", ".*", ScriptedResponse::json(503, QJsonObject{{"detail", "занято"}}), 50);
    store->startRecording();
    // Feeds the live reference in directly, so the test needs no capture socket.
    store->handleLive(MeetingLiveEvent::ready(QStringLiteral("ref-a")), true);
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
    // Copied now because lastRecordedAudio belongs to the store and a later recording replaces it.
    const MeetingAudioRecorder::Result first = *store->lastRecordedAudio();
    // The card appears at the stop under the live reference, without waiting for the upload.
    EXPECT_EQ(ids(store->meetings()), QStringList{QStringLiteral("ref-a")});
    EXPECT_TRUE(store->meetings().first().isTranscribing);

    store->startRecording();
    // The new recording starts without a reference, while the first one is still being finished.
    // If the finishing work read the store's current value, it would write an empty reference into
    // the first manifest.
    EXPECT_EQ(store->recordingPublicRef(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !store->uploadErrors().isEmpty(); }));

    const auto manifest = manifestOf(first);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->publicRef, QStringLiteral("ref-a"));
    EXPECT_EQ(manifest->title, QString());
    // Only the microphone was recorded, so the manifest lists a single audio file.
    ASSERT_EQ(manifest->files.size(), 1);
    EXPECT_EQ(manifest->files.first().kind, QStringLiteral("audio"));
    EXPECT_EQ(store->recordingPublicRef(), std::nullopt);
    // The failed run drops the card's progress and leaves the recording stalled with its error.
    EXPECT_FALSE(store->uploadProgress().contains(QStringLiteral("ref-a")));
    EXPECT_TRUE(store->isUploadStalled(QStringLiteral("ref-a")));
    store->stopRecording();
}

TEST_F(SecretaryStoreTest, ARecordingLeftByAnEarlierRunIsUploadedAtTheNextLoad)
{
    {
        // The inner block ends this store's life with its upload failed, as if the application had
        // been closed; the folder remains for the next store.
        auto store = makeStore();
        m_peer->failNext("POST", ".*", ScriptedResponse::dropped(), 50);
        store->startRecording();
        speak();
        ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
        store->stopRecording();
        ASSERT_TRUE(waitUntil([&] { return !store->uploadErrors().isEmpty(); }));
    }
    // Without this the rest of the fifty failures would meet the second store's upload as well.
    m_peer->clearFailures();
    auto store = makeStore();
    QCoro::waitFor(store->load());
    ASSERT_TRUE(waitUntil([&] { return store->pendingUploads().isEmpty() && !store->isRetryingUploads(); }));
    // One meeting on the server and one card: the repeated attempt made no second copy.
    EXPECT_EQ(m_peer->created(), 1);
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
    // The source moves into the store, so the test keeps a plain pointer to it, valid as long as
    // the store lives.
    FakeNetworkPathSource* network = path.get();
    auto store = makeStore(true, true, std::move(path));
    EXPECT_EQ(network->starts(), 1);
    // Reads the folders left on disk into the list without starting an upload.
    store->refreshPendingUploads();
    ASSERT_EQ(store->stalledUploads().size(), 1);

    network->report(false);
    EXPECT_FALSE(store->isOnline());
    EXPECT_FALSE(store->isRetryingUploads());
    // The return of the network is the only trigger here; the test calls neither load nor
    // retryUploads.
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
    // Each transcript carries the whole text so far, the first after one chunk and the second
    // after three. The second must extend the bubble, not add another.
    script.transcriptsAfterChunks = {{1, QStringLiteral("Добрый день!")},
                                     {3, QStringLiteral("Добрый день, коллеги.")}};
    capture.setScript(script);
    // The live socket leads to the test server here, unlike in the tests that feed events through
    // handleLive.
    auto store = makeStore(true, true, nullptr, server().wsBaseUrl());
    store->startRecording();
    ASSERT_TRUE(waitUntil([&] { return store->recordingPublicRef().has_value(); }));
    EXPECT_EQ(store->recordingPublicRef(), QStringLiteral("live-ref"));
    // Every poll delivers another block, so the peer receives enough chunks to reach its second
    // transcript. The script's text ends with a full stop, and the bubble is expected without it.
    ASSERT_TRUE(waitUntil([&] {
        speak(1);
        return !store->liveBubbles().isEmpty() &&
               store->liveBubbles().first().text.endsWith(QStringLiteral("коллеги"));
    }));
    EXPECT_EQ(store->liveBubbles().size(), 1);
    // The microphone channel is the person's own voice.
    EXPECT_TRUE(store->liveBubbles().first().isMe);
    ASSERT_EQ(capture.connections().size(), 1);
    EXPECT_EQ(capture.connections().first().channel, QStringLiteral("mic"));

    // The stop ends the capture after the last audio and hands the reference to the manifest.
    m_peer->failNext("POST", ".*", ScriptedResponse::json(503, QJsonObject{{"detail", "занято"}}), 50);
    store->stopRecording();
    ASSERT_TRUE(waitUntil([&] { return !store->uploadErrors().isEmpty(); }));
    EXPECT_TRUE(capture.connections().first().ended);
    EXPECT_EQ(manifestOf(*store->lastRecordedAudio())->publicRef, QStringLiteral("live-ref"));
}

TEST_F(SecretaryStoreTest, SignOutStopsALiveRecordingAndLeavesItsManifestForTheNextStart)
{
    auto store = makeStore();
    m_peer->failNext("POST", ".*", ScriptedResponse::dropped(), 50);
    store->startRecording();
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    // Waits for the sign-out work, after which the manifest must already be on disk although the
    // upload cannot succeed.
    QCoro::waitFor(store->finishForSignOut());
    EXPECT_FALSE(store->isRecording());
    ASSERT_TRUE(store->lastRecordedAudio().has_value());
    EXPECT_TRUE(manifestOf(*store->lastRecordedAudio()).has_value());
    EXPECT_EQ(MeetingUploadFolders::pending().size(), 1);
}

// The disk fills while the meeting is recorded: its manifest cannot be written, the person is
// told so and where the files are, the media stay, and no card waits for an upload.
TEST_F(SecretaryStoreTest, AMeetingWhoseManifestCannotBeSavedSaysSoAndKeepsItsMedia)
{
    KESTRO_RUN_ON_SMALL_DISK(4096);
    // Replaces the folder chosen in SetUp, and has to come before the store is made.
    qputenv("XDG_DATA_HOME", SmallDisk::folder().toLocal8Bit());
    auto store = makeStore();
    store->startRecording();
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    // Filled after some sound has been written and before the stop, so the media exist and only
    // the manifest finds no room.
    SmallDisk::fill(SmallDisk::folder());
    store->stopRecording();

    ASSERT_TRUE(waitUntil([&] { return store->errorMessage().has_value(); }));
    ASSERT_TRUE(store->lastRecordedAudio().has_value());
    const QString folder = QFileInfo(store->lastRecordedAudio()->fileURL).absolutePath();
    EXPECT_TRUE(store->errorMessage()->contains(QStringLiteral("нет места")))
        << store->errorMessage()->toStdString();
    EXPECT_TRUE(store->errorMessage()->contains(folder));
    EXPECT_FALSE(manifestOf(*store->lastRecordedAudio()));
    // The sound written before the disk filled must still be there.
    EXPECT_GT(QFileInfo(store->lastRecordedAudio()->fileURL).size(), 0);
    // A card left in the preparing stage would wait for an upload that has no manifest to start
    // from.
    for (const MeetingUploadProgress& progress : store->uploadProgress()) {
        EXPECT_NE(progress.stage, MeetingUploadProgress::Stage::preparing);
    }
    for (const Meeting& meeting : store->meetings()) {
        EXPECT_FALSE(meeting.isTranscribing) << meeting.id.toStdString();
    }
}

// The same full disk: what the recording kept is listed among the recordings not uploaded, with
// the disk as its error, and once there is room again a retry saves and uploads it.
TEST_F(SecretaryStoreTest, AMeetingRecordedIntoAFullDiskIsListedWithItsErrorAndUploadedOnceThereIsRoom)
{
    KESTRO_RUN_ON_SMALL_DISK(4096);
    qputenv("XDG_DATA_HOME", SmallDisk::folder().toLocal8Bit());
    auto store = makeStore();
    store->startRecording();
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    // The filler's path is kept, because removing that file is how the test makes room again.
    const QString filler = SmallDisk::fill(SmallDisk::folder());
    speak();
    store->stopRecording();
    ASSERT_TRUE(waitUntil([&] { return store->errorMessage().has_value(); }));
    ASSERT_TRUE(store->lastRecordedAudio().has_value());
    // The recording's id is the name of its folder, so it is read from the parent of the audio
    // file.
    const QString id = QFileInfo(QFileInfo(store->lastRecordedAudio()->fileURL).absolutePath()).fileName();

    const QList<PendingMeetingUpload> listed = store->stalledUploads();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().id, id);
    EXPECT_EQ(store->uploadErrors().value(id), QStringLiteral("на диске нет места"));

    // A retry on the full disk changes nothing: the entry, its error and the server's count of
    // meetings stay as they were.
    QCoro::waitFor(store->retryUploads());
    EXPECT_EQ(store->stalledUploads().size(), 1) << "the disk is still full";
    EXPECT_EQ(store->uploadErrors().value(id), QStringLiteral("на диске нет места"));
    EXPECT_EQ(m_peer->created(), 0);

    ASSERT_TRUE(QFile::remove(filler));
    // Now the manifest can be written, and the same retry carries the recording through to the
    // server.
    QCoro::waitFor(store->retryUploads());
    ASSERT_TRUE(waitUntil([&] { return store->pendingUploads().isEmpty() && !store->isRetryingUploads(); }));
    EXPECT_TRUE(store->uploadErrors().isEmpty());
    EXPECT_EQ(m_peer->created(), 1);
    EXPECT_EQ(store->meetings().size(), 1);
}

TEST_F(SecretaryStoreTest, ALateLiveAnswerIsDroppedAndDoesNotBlockTheNextRecording)
{
    auto store = makeStore();
    store->startRecording();
    // True marks the microphone's side and false the other side, which become "Вы" and
    // "Собеседники" in the context sent with a question.
    store->handleLive(MeetingLiveEvent::ready(QStringLiteral("ref-a")), true);
    store->handleLive(MeetingLiveEvent::transcript(QStringLiteral("Привет всем")), true);
    store->handleLive(MeetingLiveEvent::transcript(QStringLiteral("Добрый день")), false);
    m_peer->failNext("POST", ".*/ask", [] {
        ScriptedResponse slow =
            ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"answer", "поздно"}}}});
        // One second is enough for the stop and the new start to happen before the answer.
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
    EXPECT_EQ(body.value("question").toString(), QStringLiteral("Что я пропустил?"));
    EXPECT_EQ(body.value("live_context").toString(),
              QStringLiteral("Вы: Привет всем\nСобеседники: Добрый день"));

    // Capture begins before the stop, so the message cannot be missed however soon the answer
    // comes.
    LogCapture log("kestro.SecretaryStore");
    store->stopRecording();
    store->startRecording();
    // The new recording is free to ask although the old answer is still on its way.
    EXPECT_FALSE(store->isLiveAnswering());
    ASSERT_TRUE(waitUntil([&] {
        return log.messages().contains(
            QStringLiteral("a live answer came after its recording and was dropped"));
    }));
    // The late answer must not land in the new recording's chat.
    EXPECT_TRUE(store->liveChat().isEmpty());

    // Without a reference yet the question is answered locally.
    store->askDuringRecording(QStringLiteral("Кто здесь?"));
    // The question and the local reply, both added without waiting for the server.
    ASSERT_EQ(store->liveChat().size(), 2);
    EXPECT_EQ(store->liveChat().last().text,
              QStringLiteral("Запись ещё подключается — спросите через пару секунд."));
    store->stopRecording();
}

} // namespace
