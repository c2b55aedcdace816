/*
 * Builds a SecretaryStore for the meeting store's tests against a local HTTP server, a peer that
 * answers as the backend, and fake desktop services. SetUp points the data folder at a temporary
 * directory and resets the shared server; makeStore then wires the collaborators, and a recording
 * started in that store opens the microphone that speak feeds. The fixture owns the fakes and
 * lends them to the store as raw pointers, so a store has to be gone before the fixture is. A test
 * that wants the media cache calls useMediaCache before makeStore.
 */
#pragma once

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
#include "Platform/Fake/FakeMemoryRelease.h"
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

// The meeting store's suites share a store of the running application's shape over the local test
// server, a hand-driven microphone and the fake desktop.
namespace SecretaryStoreSuite {

using namespace std::chrono_literals;

inline const QString kToken = QStringLiteral("store-token");
inline const AudioStreamFormat kMono16k{16000, 1, AudioStreamFormat::SampleFormat::Float32};

// The token is taken by value, so it lives in the coroutine frame and does not depend on the
// caller's argument.
inline QCoro::Task<std::optional<QString>> tokenOf(std::optional<QString> token)
{
    co_return token;
}

inline AccessTokenProvider tokenSource()
{
    return [] { return tokenOf(kToken); };
}

// The title equals the reference, and the one task, "t1", starts undone so that a test can toggle
// it and look for the change on the server.
inline QJsonObject record(const QString& ref, const QString& status = QStringLiteral("completed"))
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

inline QStringList ids(const QList<Meeting>& meetings)
{
    QStringList result;
    for (const Meeting& meeting : meetings) {
        result.append(meeting.id);
    }
    return result;
}

// GoogleTest makes a new fixture object for each test, so the folder, the fakes and the peer
// pointer start fresh; the server is one instance shared by the tests.
class SecretaryStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Recordings and their manifests are kept under this folder, so it has to be set before a
        // store is made.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        // The shared server still holds the requests of earlier tests, which would upset tests
        // that count or search them.
        server().clearRequests();
        server().acceptToken(kToken);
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
        if (token) {
            c.getToken = tokenSource();
        }
        // The cache pointer is copied when makeStore runs, not when the queue is made; a cache
        // created later would not reach this store.
        c.makeUploadQueue = [cache = m_mediaCache.get()](UploadMeter::Handler onProgress) {
            return std::make_unique<MeetingUploadQueue>(ApiTestServer::baseUrl(), tokenSource(),
                                                        std::move(onProgress), cache);
        };
        c.mediaCache = m_mediaCache.get();
        c.memory = &m_memory;
        if (microphone) {
            // Runs when the store asks for a microphone. The store owns the device and m_mic only
            // points at it, so after a further recording m_mic refers to the newest device.
            c.capture.makeMicrophone = [this] {
                auto device = std::make_unique<ManualAudioInputDevice>(kMono16k);
                m_mic = device.get();
                return device;
            };
        }
        c.capture.files = &m_files;
        c.capture.wsBaseURL = wsBaseURL;
        c.notifier = &m_notifier;
        c.clipboard = &m_clipboard;
        c.sleepMonitor = &m_sleep;
        c.notifications = &m_notifications;
        // Hands the token out once: the exchange leaves nullopt behind, and a second call finds
        // nothing.
        c.takePendingSharedToken = [this] { return std::exchange(m_pendingToken, std::nullopt); };
        auto store = std::make_unique<SecretaryStore>(std::move(c));
        // Short intervals keep the tests quick: a 60 ms wait spans about six ticks of the 10 ms
        // clock.
        store->setWatchInterval(1ms);
        store->setClockInterval(10ms);
        return store;
    }

    // Each block is 1600 samples at 16000 Hz, or 0.1 s, so the default of five blocks is half a
    // second of sound. A recording with a microphone must have been started first, since m_mic is
    // null until then.
    void speak(int blocks = 5)
    {
        for (int i = 0; i < blocks; ++i) {
            m_mic->deliver(std::vector<float>(1600, 0.25f));
        }
    }

    // The manifest lies in the same folder as the audio file; the result is empty when none can be
    // loaded from there.
    static std::optional<MeetingUploadManifest> manifestOf(const MeetingAudioRecorder::Result& audio)
    {
        return MeetingUploadManifest::load(QFileInfo(audio.fileURL).absolutePath());
    }

    // The media cache of the store and its uploads, when a test makes one.
    void useMediaCache()
    {
        m_mediaCache = std::make_unique<MeetingMediaCache>(m_home.filePath(QStringLiteral("MeetingMedia")),
                                                           MeetingMediaCache::kVideoLimitBytes,
                                                           *ApiTestServer::restClient().storage());
    }

    QTemporaryDir m_home;
    std::unique_ptr<MeetingMediaCache> m_mediaCache;
    std::shared_ptr<SecretaryPeer> m_peer;
    FFmpegAudioFileFactory m_files;
    // Not owned; valid only as long as the device that the store holds.
    ManualAudioInputDevice* m_mic = nullptr;
    FakeDesktopNotifier m_notifier;
    FakeClipboard m_clipboard;
    FakeSleepMonitor m_sleep;
    FakeMemoryRelease m_memory;
    NotificationCenter m_notifications;
    std::optional<QString> m_pendingToken;
};

} // namespace SecretaryStoreSuite
