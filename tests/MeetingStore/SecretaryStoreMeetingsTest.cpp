/*
 * Tests what the store does with meetings that already exist: deleting, playing back, saving edits
 * and opening shared links. Each test puts meetings or scripted failures into the peer, drives the
 * store, and compares the store's lists with what the peer holds or the server received. Delayed
 * responses keep one request open while a second action happens, which is how the overlapping
 * cases are produced. Changes show in the store at once, so the checks made before a wait look at
 * local state and those after it at the outcome.
 */
#include "SecretaryStoreFixture.h"

namespace {

using namespace SecretaryStoreSuite;

// Two deletes overlap and only the first is refused. Putting back a whole saved list would also
// bring back the meeting that the second delete removed.
TEST_F(SecretaryStoreTest, AFailedDeletePutsBackOnlyWhatItRemoved)
{
    for (const QString& ref : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        m_peer->addMeeting(record(ref));
    }
    auto store = makeStore();
    QCoro::waitFor(store->load());
    ASSERT_EQ(ids(store->meetings()), (QStringList{"a", "b", "c"}));

    ScriptedResponse refused = ScriptedResponse::json(500, QJsonObject{{"detail", "нет"}});
    // The delay keeps the refusal of "b" open until the delete of "c" has gone through.
    refused.delayMs = 200;
    m_peer->failNext("DELETE", ".*/b", refused);
    // The task starts running when it is called, so "b" leaves the list here: a, b, c becomes a,
    // c. Index 1 on the next line is therefore "c".
    auto failing = store->deleteMeeting(store->meetings().at(1));
    QCoro::waitFor(store->deleteMeeting(store->meetings().at(1)));
    QCoro::waitFor(std::move(failing));

    // "b" is back in its old place after "a", while "c" stays deleted both here and on the server.
    EXPECT_EQ(ids(store->meetings()), (QStringList{"a", "b"}));
    EXPECT_EQ(store->errorMessage(), QStringLiteral("Не удалось удалить запись"));
    EXPECT_FALSE(m_peer->hasMeeting("c"));
}

// Follows one recording through the cache: adopted after the upload, played without the server,
// downloaded again when its file is missing, and removed with its meeting.
TEST_F(SecretaryStoreTest, AnUploadedRecordingPlaysFromTheMediaCacheAlsoWithTheServerGone)
{
    // Has to come before makeStore, which copies the cache pointer into the store and its upload
    // queue.
    useMediaCache();
    auto store = makeStore();
    store->startRecording();
    speak();
    ASSERT_TRUE(waitUntil([&] { return store->recordingSeconds().value_or(0) >= 1; }));
    store->stopRecording();
    // Both conditions are needed: before the meeting appears, the list of active uploads may be
    // empty simply because nothing has begun.
    ASSERT_TRUE(waitUntil([&] { return !store->meetings().isEmpty() && store->activeUploads().isEmpty(); }));
    const Meeting meeting = store->meetings().first();
    const QString folder = *m_mediaCache->directory(meeting.id);

    // The mixed audio was moved into the cache right after its upload; storage is not asked.
    server().clearRequests();
    const MeetingPlayback online = QCoro::waitFor(store->playback(meeting.id));
    ASSERT_EQ(online.audio.size(), 1);
    ASSERT_TRUE(online.audio.first().isLocalFile());
    EXPECT_TRUE(online.audio.first().toLocalFile().startsWith(folder + QLatin1Char('/')));
    for (const RecordedRequest& request : server().requests()) {
        EXPECT_FALSE(request.path.startsWith(QLatin1String(SecretaryPeer::kStoragePrefix)))
            << qPrintable(request.path);
    }
    QFile adopted(online.audio.first().toLocalFile());
    ASSERT_TRUE(adopted.open(QIODevice::ReadOnly));
    // Kept to compare with the later download, which must give back the same bytes.
    const QByteArray recorded = adopted.readAll();
    adopted.close();

    // The audio request is dropped up to five times, so playback has to manage with the local file
    // alone.
    m_peer->failNext("GET", ".*/audio", ScriptedResponse::dropped(), 5);
    const MeetingPlayback offline = QCoro::waitFor(store->playback(meeting.id));
    EXPECT_EQ(offline.audio, online.audio);
    m_peer->clearFailures();

    // A part missing here streams from storage meanwhile and is downloaded for the next time.
    ASSERT_TRUE(QFile::remove(online.audio.first().toLocalFile()));
    // The first playback after the loss gives a network address and starts the download; the one
    // after the download gives the same local address as before.
    const MeetingPlayback streamed = QCoro::waitFor(store->playback(meeting.id));
    ASSERT_EQ(streamed.audio.size(), 1);
    EXPECT_EQ(streamed.audio.first().scheme(), QStringLiteral("http"));
    ASSERT_TRUE(waitUntil([&] { return m_mediaCache->downloading().isEmpty(); }));
    EXPECT_EQ(QCoro::waitFor(store->playback(meeting.id)).audio, online.audio);
    QFile downloaded(online.audio.first().toLocalFile());
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), recorded);

    QCoro::waitFor(store->deleteMeeting(meeting));
    // Deleting the meeting takes its own folder out of the cache and leaves the base directory for
    // the others.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(m_mediaCache->baseDirectory()));
}

// Three quick edits must not become three requests: while one save is open, later texts replace
// each other and only the newest is sent next.
TEST_F(SecretaryStoreTest, NotesAreSavedOneRequestAtATimeEndingWithTheLatestText)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    QCoro::waitFor(store->load());
    ScriptedResponse slow =
        ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"public_ref", "a"}}}});
    // Holds the first save open long enough for all three edits to be made during it.
    slow.delayMs = 150;
    m_peer->failNext("PATCH", ".*/a", slow);
    // Drops the requests of the load, so that the log holds only the saves.
    server().clearRequests();
    for (const QString& notes : {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")}) {
        store->updateNotes("a", notes);
    }
    // The edit shows locally before the server has answered, and the meeting counts as unsaved
    // until then.
    EXPECT_EQ(store->meeting("a")->myNotes, QStringLiteral("три"));
    EXPECT_TRUE(store->unsavedMeetings().contains("a"));
    ASSERT_TRUE(waitUntil([&] { return store->unsavedMeetings().isEmpty(); }));
    QStringList sent;
    for (const RecordedRequest& request : server().requests()) {
        // A request without notes would add an empty string here and fail the comparison below.
        sent.append(request.jsonObject().value_or(QJsonObject()).value("notes").toString());
    }
    // "один" went out at once, "два" was overtaken while waiting, and "три" followed when the
    // first save ended.
    EXPECT_EQ(sent, (QStringList{"один", "три"}));
    EXPECT_EQ(m_peer->meeting("a").value("notes").toString(), QStringLiteral("три"));
}

TEST_F(SecretaryStoreTest, ARefusedSaveStaysUnsavedUntilALaterEditGoesThrough)
{
    m_peer->addMeeting(record("a"));
    auto store = makeStore();
    QCoro::waitFor(store->load());
    m_peer->failNext("PATCH", ".*/action-items/.*", ScriptedResponse::json(500, QJsonObject()));
    store->toggleTask("a", "t1");
    EXPECT_TRUE(store->meeting("a")->report->tasks.first().isDone);
    // Nothing clears the log after the load, so the load's request is counted as well and the save
    // brings it to two.
    ASSERT_TRUE(waitUntil([&] { return server().requests().size() >= 2; }));
    // Gives the store time to handle the refusal; the meeting must still be unsaved afterwards.
    QTest::qWait(50);
    EXPECT_TRUE(store->unsavedMeetings().contains("a"));

    // Only the notes change here, yet the refused task change has to travel with them.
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
    // Long enough for the notes to be edited before the refusal arrives.
    refusal.delayMs = 400;
    m_peer->failNext("PATCH", ".*/action-items/.*", refusal);
    store->toggleTask("a", "t1");
    // Makes sure that the save is already at the server, so the next edit falls into its waiting
    // time.
    ASSERT_TRUE(waitUntil([&] { return server().requests().size() >= 2; }));
    store->updateNotes("a", QStringLiteral("пока ждали ответа"));

    // No further edit is made, so the store itself has to send again after the refusal.
    ASSERT_TRUE(waitUntil([&] { return store->unsavedMeetings().isEmpty(); }));
    EXPECT_EQ(m_peer->meeting("a").value("notes").toString(), QStringLiteral("пока ждали ответа"));
    const QJsonObject task = m_peer->meeting("a").value("action_items").toArray().first().toObject();
    EXPECT_TRUE(task.value("is_done").toBool());
}

TEST_F(SecretaryStoreTest, ASharedLinkIsOpenedOnceAndItsMeetingRequested)
{
    m_peer->addMeeting(record("shared-1"));
    m_peer->addShareToken("tok", "shared-1");
    // Set before the store exists: the store picks the token up by itself, without a load.
    m_pendingToken = QStringLiteral("tok");
    auto store = makeStore();
    ASSERT_TRUE(waitUntil([&] { return store->requestedMeetingID().has_value(); }));
    EXPECT_EQ(store->requestedMeetingID(), QStringLiteral("shared-1"));
    EXPECT_EQ(m_pendingToken, std::nullopt);

    m_pendingToken = QStringLiteral("broken");
    // The payload is a number instead of a token string, so the notice is ignored and the pending
    // token is not taken.
    m_notifications.post(QLatin1String(NotificationCenter::openSharedMeeting), 42);
    EXPECT_EQ(m_pendingToken, QStringLiteral("broken"));
    // With a string the notice is acted on; the peer knows no such token, and the person sees the
    // error.
    m_notifications.post(QLatin1String(NotificationCenter::openSharedMeeting), QStringLiteral("broken"));
    ASSERT_TRUE(waitUntil([&] { return store->errorMessage().has_value(); }));
    EXPECT_EQ(store->errorMessage(), QStringLiteral("Ссылка не работает — возможно, автор выключил доступ"));

    EXPECT_TRUE(QCoro::waitFor(store->copyShareLink("shared-1")));
    EXPECT_FALSE(m_clipboard.text().isEmpty());
    // The address put on the clipboard is also kept on the meeting.
    EXPECT_EQ(store->meeting("shared-1")->shareURL, m_clipboard.text());
}

// A question about a meeting goes out trimmed, with the conversation so far as its history; while
// its answer is awaited a second question is dropped without a trace.

} // namespace
