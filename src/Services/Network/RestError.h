#pragma once

#include <QNetworkReply>
#include <QString>

// Why a REST call failed. One record for every client: the token-source clients report a refused
// status as badServerResponse (status kept, body dropped), the static-token clients as httpError
// with the status and the body text. Nothing is sent for the first three kinds.
struct RestError
{
    enum class Kind
    {
        userAuthenticationRequired, // the token source had no access token
        badURL,                     // the address could not be formed, parsed or trusted with the token
        encodingFailed,             // the body could not be written as JSON
        networkError,      // the exchange did not complete (no connection, time-out, cut, redirect refused)
        badServerResponse, // a status outside 200..299 (token-source clients)
        httpError,         // a status outside 200..299 with the answer's text (static-token clients)
        decodingError,     // a successful answer did not hold the expected record
        answerTooLarge,    // the answer grew past the request's bound; the rest was not read
    };

    Kind kind = Kind::networkError;
    int status = 0;
    // httpError: the answer's body read as UTF-8, empty when it is not valid UTF-8.
    QString bodyText;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    // What went wrong, for logs and messages: the transport's or decoder's description.
    QString detail;

    static RestError userAuthenticationRequired();
    static RestError badURL(const QString& detail);
    static RestError encodingFailed(const QString& detail);
    static RestError transport(QNetworkReply::NetworkError error, const QString& detail);
    static RestError badServerResponse(int status);
    static RestError httpError(int status, const QByteArray& body);
    static RestError decodingError(const QString& detail);
    static RestError answerTooLarge(qint64 maxBytes);

    // The text form: the case and its values, e.g. httpError(404, "no such command").
    QString text() const;
    // The text form for logs: as text(), but a refused status is named without the answer's body.
    QString summary() const;

    friend bool operator==(const RestError&, const RestError&) = default;
};
