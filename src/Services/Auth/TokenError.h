#pragma once

#include <QByteArray>
#include <QString>

// Why a call of the token endpoint, or the answer it gave, did not produce a session.
class TokenError
{
public:
    enum class Kind
    {
        Http,         // an answer outside 2xx: status and body
        StaffAccount, // the account is a staff account and may not sign in here
        Transport,    // no answer: no network, time-out, refused TLS
        Decoding,     // a 2xx answer that is not a token response
    };

    static TokenError http(int statusCode, const QByteArray& body);
    static TokenError staffAccount();
    static TokenError transport(const QString& detail);
    static TokenError decoding(const QString& detail);

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_statusCode; }
    QString body() const { return m_body; }

    // The identity server refused the refresh token itself: 401, or 400 with "invalid_grant".
    // Only this (and a staff account) ends the session; every other failure is passing.
    bool refusesRefreshToken() const;

    // The text shown to the user and written to the log: "HTTP <status>: <body>" for an HTTP
    // answer, the staff-account sentence, or a sentence naming the failure.
    QString description() const;

private:
    TokenError(Kind kind, int statusCode, QString body)
        : m_kind(kind), m_statusCode(statusCode), m_body(std::move(body))
    {}

    Kind m_kind;
    int m_statusCode;
    QString m_body; // the answer's body for Http, the detail otherwise
};
