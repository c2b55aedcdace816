#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The stream-JSON messages the Claude Code agent writes, one JSON object a line, decoded into
// events; and the messages written to it. Decoding never fails: a line that is no JSON object with
// a text "type" gives no events, and absent or mistyped keys take their defaults.

struct ClaudeSessionInfo
{
    std::optional<QString> sessionID;
    std::optional<QString> model;
    std::optional<QString> version;
    friend bool operator==(const ClaudeSessionInfo&, const ClaudeSessionInfo&) = default;
};

struct ClaudeText
{
    QString text;
    std::optional<QString> parent;
    friend bool operator==(const ClaudeText&, const ClaudeText&) = default;
};

struct ClaudeToolUse
{
    QString id;
    QString name;
    // A short description of the call: its description, command or prompt, else its name.
    QString title;
    std::optional<QString> parent;
    friend bool operator==(const ClaudeToolUse&, const ClaudeToolUse&) = default;
};

struct ClaudeTask
{
    QString taskID;
    std::optional<QString> toolUseID;
    QString description;
    std::optional<QString> type;
    bool backgrounded = false;
    friend bool operator==(const ClaudeTask&, const ClaudeTask&) = default;
};

struct ClaudeTaskEnd
{
    QString taskID;
    std::optional<QString> toolUseID;
    QString status;
    QString summary;
    friend bool operator==(const ClaudeTaskEnd&, const ClaudeTaskEnd&) = default;
};

struct ClaudeRateLimit
{
    QString status;
    std::optional<QString> type;
    std::optional<QDateTime> resetsAt;
    bool isRejected() const { return status == QLatin1String("rejected"); }
    friend bool operator==(const ClaudeRateLimit&, const ClaudeRateLimit&) = default;
};

struct ClaudeTurnResult
{
    std::optional<QString> sessionID;
    QString subtype;
    bool isError = false;
    // The turn's final answer.
    QString text;
    std::optional<qint64> durationMs;
    std::optional<qint64> apiErrorStatus;
    QStringList errors;
    friend bool operator==(const ClaudeTurnResult&, const ClaudeTurnResult&) = default;
};

struct ClaudeControlResponse
{
    QString requestID;
    bool ok = false;
    std::optional<QString> error;
    friend bool operator==(const ClaudeControlResponse&, const ClaudeControlResponse&) = default;
};

// Any message not decoded further: its "type", or "system/" and its subtype.
struct ClaudeOther
{
    QString kind;
    friend bool operator==(const ClaudeOther&, const ClaudeOther&) = default;
};

using ClaudeEvent = std::variant<ClaudeSessionInfo, ClaudeText, ClaudeToolUse, ClaudeTask, ClaudeTaskEnd,
                                 ClaudeRateLimit, ClaudeTurnResult, ClaudeControlResponse, ClaudeOther>;

namespace ClaudeEvents {

// The events of one output line, in the order of its content blocks; empty for anything else.
QList<ClaudeEvent> parse(const QByteArray& line);

} // namespace ClaudeEvents

namespace ClaudeInput {

// A user message carrying the text as one string.
QJsonObject user(const QString& text);
// A request to stop the turn in progress.
QJsonObject interrupt(const QString& requestID);
// The object as compact JSON and one line feed.
QByteArray line(const QJsonObject& message);

} // namespace ClaudeInput
