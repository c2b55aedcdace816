/*
 * Builds answers through factories and turns them into JSON. The ok flag alone picks the shape:
 * data is written only on success, and code, message and disposition only on failure.
 */
#include "App/AgentDesktop/AgentDesktopAnswer.h"

AgentDesktopAnswer AgentDesktopAnswer::success(QJsonObject data)
{
    AgentDesktopAnswer answer;
    answer.ok = true;
    answer.data = std::move(data);
    return answer;
}

AgentDesktopAnswer AgentDesktopAnswer::failure(QString code, QString message, QJsonObject disposition)
{
    AgentDesktopAnswer answer;
    answer.code = std::move(code);
    answer.message = std::move(message);
    answer.disposition = std::move(disposition);
    return answer;
}

AgentDesktopAnswer AgentDesktopAnswer::badArguments(QString message)
{
    return failure(QStringLiteral("BAD_ARGS"), std::move(message));
}

QJsonObject AgentDesktopAnswer::toJson() const
{
    if (ok) {
        return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("data"), data}};
    }
    QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    // An empty disposition leaves its key out, so a reader tests for the key and never meets an
    // empty object.
    if (!disposition.isEmpty()) {
        error.insert(QStringLiteral("disposition"), disposition);
    }
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}
