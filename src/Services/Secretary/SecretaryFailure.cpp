/*
 * Builds the client's own failures and turns them into the text a user sees. Each factory starts
 * from a default object and sets only the fields its kind uses; the kind then decides which fields
 * are read.
 */
#include "Services/Secretary/SecretaryFailure.h"

#include <QCoreApplication>

SecretaryFailure SecretaryFailure::processingFailed(std::optional<QString> message)
{
    SecretaryFailure failure;
    failure.m_kind = Kind::processingFailed;
    failure.m_message = std::move(message);
    return failure;
}

SecretaryFailure SecretaryFailure::api(QString code, QString message)
{
    SecretaryFailure failure;
    failure.m_kind = Kind::api;
    failure.m_code = std::move(code);
    failure.m_message = std::move(message);
    return failure;
}

SecretaryFailure SecretaryFailure::http(qint64 status, std::optional<QString> message)
{
    SecretaryFailure failure;
    failure.m_kind = Kind::http;
    failure.m_status = status;
    failure.m_message = std::move(message);
    return failure;
}

SecretaryFailure SecretaryFailure::notAvailableYet()
{
    // The default object already has this kind, so nothing needs setting.
    return SecretaryFailure();
}

std::optional<QString> SecretaryFailure::code() const
{
    // m_code is an empty string for the other kinds, so the kind decides, not the text.
    return m_kind == Kind::api ? std::optional(m_code) : std::nullopt;
}

QString SecretaryFailure::errorDescription() const
{
    switch (m_kind) {
    case Kind::processingFailed:
        return m_message ? *m_message
                         : QCoreApplication::translate("SecretaryAPIClient", "Не удалось обработать запись");
    case Kind::api:
        return m_message.value_or(QString());
    case Kind::http:
        // Needs the message to be absent: a 404 with an empty text falls through to the bare
        // status sentence.
        if (!m_message && m_status == 404) {
            return QCoreApplication::translate("SecretaryAPIClient", "Запись не найдена на сервере (404)");
        }
        if (m_message && !m_message->isEmpty()) {
            // Both values go in through one arg() call, so a "%1" inside the server's message is
            // not taken for a placeholder.
            return QCoreApplication::translate("SecretaryAPIClient", "Сервер ответил ошибкой %1: %2")
                .arg(QString::number(m_status), *m_message);
        }
        return QCoreApplication::translate("SecretaryAPIClient", "Сервер ответил ошибкой %1")
            .arg(QString::number(m_status));
    case Kind::notAvailableYet:
        return QCoreApplication::translate("SecretaryAPIClient",
                                           "Запись встреч появится в следующем обновлении");
    }
    return QString();
}
