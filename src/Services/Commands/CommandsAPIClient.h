#pragma once

#include "Core/Base/Result.h"
#include "Models/Commands/CommandRecord.h"
#include "Models/DetectedCommand.h"
#include "Services/Network/RestClient.h"
#include "Services/Network/RestError.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The client's failures: httpError (status and body text), decodingError and networkError, plus
// badURL for an identifier that cannot name a command; callers word their own messages.
using CommandsAPIError = RestError;

// The server's voice commands of the signed-in user: list, create, switch, edit, delete, and the
// detection of a command in a finished dictation. Holds no state of its own: every operation takes
// the access token (sent as given, even empty) and sends exactly one request; runs on the main
// thread. The client outlives the operations it starts.
class CommandsAPIClient
{
public:
    static constexpr auto kPath = "/api/voice-commands/commands";

    explicit CommandsAPIClient(RestClient rest);

    QCoro::Task<Result<QList<CommandRecord>, CommandsAPIError>> list(QString token);
    QCoro::Task<Result<CommandRecord, CommandsAPIError>> create(QString displayName, QString description,
                                                                QString token);
    QCoro::Task<Result<CommandRecord, CommandsAPIError>> update(QString id, bool isActive, QString token);
    QCoro::Task<Result<CommandRecord, CommandsAPIError>> updateContent(QString id, QString displayName,
                                                                       QString description, QString token);
    // Returns once the server has accepted the deletion; the answer's body is not read.
    QCoro::Task<Result<void, CommandsAPIError>> remove(QString id, QString token);
    // The command the server recognised in the text, or none (also when it names a command but
    // says "detected": false).
    QCoro::Task<Result<std::optional<DetectedCommand>, CommandsAPIError>> detect(QString text, QString token);

private:
    QCoro::Task<Result<CommandRecord, CommandsAPIError>>
    sendForRecord(RestClient::Method method, QString address, QJsonObject body, QString token);

    RestClient m_rest;
    QString m_base;
};
