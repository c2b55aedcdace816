/*
 * Gives meeting tests a SecretaryStore wired to the test server and to fakes of the platform
 * services. The constructor sets the data home, token and peer that makeStore() and
 * leaveRecording() rely on. Each call of makeStore() builds a separate store, with an upload queue
 * only on request.
 */
#include "MeetingStoreFixture.h"

#include "ApiTestServer.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/Secretary/SecretaryAPIClient.h"

#include <QDir>
#include <QFile>

namespace {

const QString kMeetingsToken = QStringLiteral("meetings-screens-token");

QCoro::Task<std::optional<QString>> meetingsTokenOf(std::optional<QString> token)
{
    co_return token;
}

AccessTokenProvider meetingsTokens()
{
    return [] { return meetingsTokenOf(kMeetingsToken); };
}

} // namespace

MeetingStoreFixture::MeetingStoreFixture()
{
    qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
    ApiTestServer::instance().acceptToken(kMeetingsToken);
    m_peer = SecretaryPeer::install(ApiTestServer::instance());
}

std::unique_ptr<SecretaryStore> MeetingStoreFixture::makeStore(bool uploads)
{
    SecretaryStore::Collaborators c;
    if (uploads) {
        // A factory and not a finished queue, because the progress handler is supplied only when
        // the factory is called.
        c.makeUploadQueue = [](UploadMeter::Handler onProgress) {
            return std::make_unique<MeetingUploadQueue>(ApiTestServer::baseUrl(), meetingsTokens(),
                                                        std::move(onProgress));
        };
    }
    c.provider = std::make_shared<SecretaryAPIClient>(ApiTestServer::restClient(), meetingsTokens());
    c.getToken = meetingsTokens();
    c.notifier = &m_notifier;
    c.clipboard = &m_clipboard;
    c.sleepMonitor = &m_sleep;
    c.notifications = &m_notifications;
    return std::make_unique<SecretaryStore>(std::move(c));
}

// Lays out a recording folder with one 4096-byte audio file and its manifest. A failed step leaves
// only this function, so the calling test continues.
void MeetingStoreFixture::leaveRecording(const QString& id, const QString& title)
{
    const QString folder = MeetingUploadFolders::directory(id);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile audio(folder + QStringLiteral("/audio-0.m4a"));
    ASSERT_TRUE(audio.open(QIODevice::WriteOnly));
    audio.write(QByteArray(4096, 'a'));
    audio.close();
    MeetingUploadManifest manifest;
    manifest.title = title;
    MeetingUploadManifest::File file;
    file.kind = QStringLiteral("audio");
    file.name = QStringLiteral("audio-0.m4a");
    manifest.files.append(file);
    // Saved last, when the audio file it names is already written and closed.
    ASSERT_TRUE(manifest.save(folder));
}
