#pragma once

#include <QString>

#include <optional>

// The failures the meeting service's client defines for itself, each with the sentence the user
// is shown. isNotFound and code are what callers steer by: the upload queue drops a recording
// the server no longer knows, and treats the codes "BUSY" and "ALREADY_UPLOADED" as done.
class SecretaryFailure
{
public:
    enum class Kind
    {
        processingFailed, // the server could not process the recording; message: its explanation
        api,              // a success answer whose envelope holds an error: code and message
        http,             // a status outside 200..299: status and the short message of the body
        notAvailableYet   // the recording has no mixed audio to hand over
    };

    static SecretaryFailure processingFailed(std::optional<QString> message);
    static SecretaryFailure api(QString code, QString message);
    static SecretaryFailure http(qint64 status, std::optional<QString> message);
    static SecretaryFailure notAvailableYet();

    Kind kind() const { return m_kind; }
    qint64 status() const { return m_status; }
    std::optional<QString> message() const { return m_message; }

    QString errorDescription() const;
    // An http failure with status 404, whatever its message.
    bool isNotFound() const { return m_kind == Kind::http && m_status == 404; }
    // The server's code of an api failure; nothing for the other kinds.
    std::optional<QString> code() const;

    friend bool operator==(const SecretaryFailure&, const SecretaryFailure&) = default;

private:
    Kind m_kind = Kind::notAvailableYet;
    qint64 m_status = 0;
    QString m_code;
    std::optional<QString> m_message;
};
