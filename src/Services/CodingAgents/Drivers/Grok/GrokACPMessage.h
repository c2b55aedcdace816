#pragma once

#include "Services/CodingAgents/Shell/KesPermissions.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The Agent Client Protocol as the Grok agent speaks it: JSON-RPC 2.0, one object a line. Reading
// sorts each incoming line into what the client does with it; writing builds the client's
// requests, notifications and answers. Pure; any thread.
namespace GrokACP {

// The agent vendor's extension methods, dropped unread.
inline constexpr auto kVendorPrefix = "_x.ai/";
inline constexpr int kMethodNotFound = -32601;

struct Incoming
{
    enum class Kind
    {
        Ignored,     // not an object, or a vendor extension: not even journalled
        Response,    // `id` holds an integer request id; `message` the whole response
        Stray,       // a response without an integer id, or a notification other than an update
        Permission,  // a permission request: `requestID`, `params`
        Unsupported, // any other request: answer with `unsupported`
        Update,      // a session update: `sessionID` (may be absent), `update`
    };

    Kind kind = Kind::Ignored;
    QJsonObject message;
    std::optional<qint64> id;
    QJsonValue requestID;
    QString method;
    QJsonObject params;
    std::optional<QString> sessionID;
    QJsonObject update;
};

Incoming read(const QByteArray& line);

// What a session update means for the turn.
struct UpdateStep
{
    enum class Kind
    {
        None,
        Text,     // `text`: a chunk of the agent's answer
        ToolCall, // `text`: the call's label (description, command or title; may be empty)
    };
    Kind kind = Kind::None;
    QString text;
};

UpdateStep step(const QJsonObject& update);

QJsonObject request(qint64 id, const QString& method, const QJsonObject& params);
QJsonObject notification(const QString& method, const QJsonObject& params);
QJsonObject initializeParams();
QJsonObject sessionParams(const QString& cwd, const QString& systemPrompt,
                          const std::optional<QString>& sessionID);
QJsonObject promptParams(const QString& sessionID, const QString& text);
QJsonObject unsupported(const QJsonValue& requestID, const QString& method);

// The rule for tool calls: the orchestrator may read, search, think, edit and run only the terminal
// tool; the other roles may also fetch and move, and run what the shell allow-list allows.
bool isAllowed(const QJsonObject& toolCall, const ShellPolicy& policy);
bool isAllowedForOrchestrator(const QJsonObject& toolCall, const ShellPolicy& policy);

struct PermissionAnswer
{
    bool allowed = false;
    QJsonObject message;
    // What was refused: the command, else the title, else "?"; empty when allowed.
    QString denied;
    // Why a command was refused without being read: KesPermissions::overlongRefusal() for a line
    // over the length the judge reads; empty otherwise.
    QString reason;
};

// Decides one permission request and selects the agent's own option of the wanted kind.
PermissionAnswer answerPermission(const QJsonValue& requestID, const QJsonObject& params, bool orchestrator,
                                  const ShellPolicy& policy);

} // namespace GrokACP
