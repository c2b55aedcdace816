#include "MeetingStoreFixture.h"

#include "ApiTestServer.h"
#include "Services/Secretary/SecretaryAPIClient.h"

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

std::unique_ptr<SecretaryStore> MeetingStoreFixture::makeStore()
{
    SecretaryStore::Collaborators c;
    c.provider = std::make_shared<SecretaryAPIClient>(ApiTestServer::restClient(), meetingsTokens());
    c.getToken = meetingsTokens();
    c.notifier = &m_notifier;
    c.clipboard = &m_clipboard;
    c.sleepMonitor = &m_sleep;
    c.notifications = &m_notifications;
    return std::make_unique<SecretaryStore>(std::move(c));
}
