#include "DemoAccount.h"

#include "AccountPeer.h"
#include "OidcPeer.h"
#include "TestServer.h"

void DemoAccount::install()
{
    installIdentity();
    installProfile();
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
