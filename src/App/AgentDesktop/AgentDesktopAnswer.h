#pragma once

#include <QJsonObject>
#include <QString>

// What one run of agent-desktop answers: {"ok": true, "data": …} or {"ok": false, "error": {"code",
// "message"[, "disposition"]}}. The message is for the agent that reads it; the code is what
// programs act on.
struct AgentDesktopAnswer
{
    bool ok = false;
    QJsonObject data;
    QString code;
    QString message;
    // How an action was delivered ("delivery") and whether repeating it another way is safe ("retry").
    QJsonObject disposition;

    static AgentDesktopAnswer success(QJsonObject data = {});
    static AgentDesktopAnswer failure(QString code, QString message, QJsonObject disposition = {});
    // A command line the program cannot act on: "BAD_ARGS" with what was wrong.
    static AgentDesktopAnswer badArguments(QString message);

    QJsonObject toJson() const;
};
