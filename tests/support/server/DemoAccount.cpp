#include "DemoAccount.h"

#include "AccountPeer.h"
#include "OidcPeer.h"
#include "TestServer.h"
#include "TranscribePeer.h"

void DemoAccount::install()
{
    installIdentity();
    installProfile();
    installTranscription();
}

void DemoAccount::installIdentity()
{
    OidcUser user;
    user.subject = QStringLiteral("8b0e6f4e-2f6a-4d8e-9c3b-5d1a7e0c9f21");
    user.email = QString::fromUtf8(kEmail);
    user.name = QString::fromUtf8(kName);
    m_server.oidc().setUser(user);
}

void DemoAccount::installProfile()
{
    m_server.account().setName(QString::fromUtf8(kName));
}

// Dictation: whatever is said, the demo server "recognises" a fixed phrase, growing while audio
// arrives (about half a second of it per step at 170 ms chunks) and final at end_session.
void DemoAccount::installTranscription()
{
    auto* peer = new TranscribePeer(m_server, &m_server);
    TranscribePeer::Script script;
    script.transcriptsAfterChunks = {{3, QStringLiteral("Проверка")},
                                     {6, QStringLiteral("Проверка диктовки")}};
    script.finalTranscript = QStringLiteral("Проверка диктовки.");
    peer->setScript(script);
}
