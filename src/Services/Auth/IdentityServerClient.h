#pragma once

#include "Core/Base/Result.h"
#include "Services/Auth/FormBody.h"
#include "Services/Auth/TokenError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class QNetworkAccessManager;

// The identity server's token and logout endpoints under the issuer address. Each call is one
// form-encoded POST; the client keeps no state between calls.
class IdentityServerClient
{
public:
    IdentityServerClient(QNetworkAccessManager& network, QString issuerURL);

    // The answer's body when the server accepted the form; its status and body, or the transport
    // failure, otherwise.
    QCoro::Task<Result<QByteArray, TokenError>> postToken(FormBody::Fields body);
    // Ends the session of the refresh token at the server. Whether it worked is not reported: a
    // sign-out goes on either way.
    QCoro::Task<> endSession(QString clientID, QString refreshToken);

private:
    QNetworkAccessManager& m_network;
    QString m_issuerURL;
};
