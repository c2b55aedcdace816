/*
 * Builds each kind of failure through a named function, and derives from kind, status and text
 * whether the refresh token was refused and which sentence to show. The status is 0 for kinds
 * other than Http.
 */
#include "Services/Auth/TokenError.h"

#include "Core/Base/StrictUtf8.h"
#include "Services/Auth/StaffAccount.h"

#include <QCoreApplication>

TokenError TokenError::http(int statusCode, const QByteArray& body)
{
    // A body that is not valid UTF-8 is kept as empty text, so a 400 with such a body does not
    // count as refusing the refresh token.
    return TokenError(Kind::Http, statusCode, strictUtf8(body).value_or(QString()));
}

TokenError TokenError::staffAccount()
{
    return TokenError(Kind::StaffAccount, 0, QString());
}

TokenError TokenError::transport(const QString& detail)
{
    return TokenError(Kind::Transport, 0, detail);
}

TokenError TokenError::decoding(const QString& detail)
{
    return TokenError(Kind::Decoding, 0, detail);
}

bool TokenError::refusesRefreshToken() const
{
    if (m_kind != Kind::Http) {
        return false;
    }
    return m_statusCode == 401 || (m_statusCode == 400 && m_body.contains(QLatin1String("invalid_grant")));
}

QString TokenError::description() const
{
    switch (m_kind) {
    case Kind::Http:
        // The body goes in last, so a "%1" inside it stays as it is.
        return QStringLiteral("HTTP %1: %2").arg(m_statusCode).arg(m_body);
    case Kind::StaffAccount:
        return StaffAccount::message();
    case Kind::Transport:
        return QCoreApplication::translate("TokenError", "Нет связи с сервером авторизации: %1").arg(m_body);
    case Kind::Decoding:
        return QCoreApplication::translate("TokenError", "Непонятный ответ сервера авторизации: %1")
            .arg(m_body);
    }
    return m_body;
}
