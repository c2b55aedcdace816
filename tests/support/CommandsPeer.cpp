/*
 * Keeps a list of voice commands in memory and serves it over HTTP to the client under test.
 * install() fills the list and registers the routes, whose handlers share ownership of the peer.
 * Requests for the collection read or change m_commands, so a later list() or detect() sees the
 * effect of earlier calls. Bodies that are missing or not a JSON object are treated as empty
 * objects and fail the field checks.
 */
#include "CommandsPeer.h"

#include "CollectionRoutes.h"
#include "PeerResponses.h"
#include "TestServer.h"

#include <algorithm>

namespace {

const QString kCommandsCollection = QLatin1String(CommandsPeer::kPath);

bool isText(const QJsonObject& body, const QString& key)
{
    // A title made of white space alone does not count as text.
    return body.value(key).isString() && !body.value(key).toString().trimmed().isEmpty();
}

} // namespace

std::shared_ptr<CommandsPeer> CommandsPeer::install(TestServer& server, const QJsonArray& commands)
{
    auto peer = std::make_shared<CommandsPeer>();
    peer->m_commands = PeerResponses::objects(commands);
    installCollectionRoutes(server, kCommandsCollection, peer);
    // This handler goes straight to detect() without asking failures(), so a scripted refusal is
    // not used up by a detect request.
    server.route(
        "POST", kCommandsCollection + QStringLiteral("/detect"),
        [peer](const RecordedRequest& r) { return peer->detect(r); }, TestServer::Access::BearerRequired);
    return peer;
}

ScriptedResponse CommandsPeer::list() const
{
    // Sorts a copy, leaving the stored order that detect() searches in. The sort is stable:
    // commands with equal sort_order keep their stored order, and a missing one counts as 0.
    QList<QJsonObject> sorted = m_commands;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("sort_order")).toInteger() <
               b.value(QStringLiteral("sort_order")).toInteger();
    });
    return ScriptedResponse::json(200,
                                  QJsonObject{{QStringLiteral("commands"), PeerResponses::array(sorted)}});
}

ScriptedResponse CommandsPeer::create(const RecordedRequest& request)
{
    const QJsonObject body = request.jsonObject().value_or(QJsonObject());
    // The description must be present as a string but may be empty, unlike the title.
    if (!isText(body, QStringLiteral("display_name")) ||
        !body.value(QStringLiteral("description")).isString()) {
        return PeerResponses::invalidBody();
    }
    // A new command goes to the end: with sort orders 3 and 7 it gets 8, and in an empty list it
    // gets 1.
    qint64 last = 0;
    for (const QJsonObject& command : m_commands) {
        last = std::max(last, command.value(QStringLiteral("sort_order")).toInteger());
    }
    // Counts accepted creations and is not lowered by a removal, so generated ids are not reused:
    // after "cmd-new-1" is deleted, the next is still "cmd-new-2".
    ++m_created;
    const QJsonObject command{{QStringLiteral("id"), QStringLiteral("cmd-new-%1").arg(m_created)},
                              {QStringLiteral("name"), QStringLiteral("custom_%1").arg(m_created)},
                              {QStringLiteral("display_name"), body.value(QStringLiteral("display_name"))},
                              {QStringLiteral("description"), body.value(QStringLiteral("description"))},
                              {QStringLiteral("is_active"), true},
                              {QStringLiteral("sort_order"), last + 1}};
    m_commands.append(command);
    return ScriptedResponse::json(201, command);
}

ScriptedResponse CommandsPeer::update(const RecordedRequest& request)
{
    const qsizetype index =
        PeerResponses::indexOf(m_commands, PeerResponses::itemId(request.path, kCommandsCollection));
    if (index < 0) {
        return PeerResponses::notFound();
    }
    const QJsonObject body = request.jsonObject().value_or(QJsonObject());
    QJsonObject& command = m_commands[index];
    // A boolean is_active makes the request a switch, and any title or description in the same
    // body is ignored.
    if (body.value(QStringLiteral("is_active")).isBool()) {
        command.insert(QStringLiteral("is_active"), body.value(QStringLiteral("is_active")));
        return ScriptedResponse::json(200, command);
    }
    // Both fields are checked before either is written, so a refused edit leaves the command
    // unchanged.
    if (!isText(body, QStringLiteral("display_name")) ||
        !body.value(QStringLiteral("description")).isString()) {
        return PeerResponses::invalidBody();
    }
    command.insert(QStringLiteral("display_name"), body.value(QStringLiteral("display_name")));
    command.insert(QStringLiteral("description"), body.value(QStringLiteral("description")));
    return ScriptedResponse::json(200, command);
}

ScriptedResponse CommandsPeer::remove(const RecordedRequest& request)
{
    return PeerResponses::remove(m_commands, PeerResponses::itemId(request.path, kCommandsCollection));
}

ScriptedResponse CommandsPeer::detect(const RecordedRequest& request) const
{
    const QJsonValue text = request.jsonObject().value_or(QJsonObject()).value(QStringLiteral("text"));
    if (!text.isString()) {
        return PeerResponses::invalidBody();
    }
    for (const QJsonObject& command : m_commands) {
        const QString title = command.value(QStringLiteral("display_name")).toString();
        const qsizetype at = text.toString().indexOf(title, 0, Qt::CaseInsensitive);
        // The empty title needs its own test, since indexOf() finds an empty string at 0 and such
        // a command would match every text.
        if (!command.value(QStringLiteral("is_active")).toBool() || title.isEmpty() || at < 0) {
            continue;
        }
        // The matched text is cut from the request and keeps its letter case: title "New Line" in
        // "please new line" is found at 7, and the 8 characters from there give "new line".
        const QJsonObject found{{QStringLiteral("id"), command.value(QStringLiteral("id"))},
                                {QStringLiteral("name"), command.value(QStringLiteral("name"))},
                                {QStringLiteral("display_name"), title},
                                {QStringLiteral("matched_text"), text.toString().mid(at, title.size())}};
        return ScriptedResponse::json(
            200, QJsonObject{{QStringLiteral("detected"), true}, {QStringLiteral("command"), found}});
    }
    // The "command" key is still sent when nothing matches, with a JSON null as its value.
    return ScriptedResponse::json(
        200, QJsonObject{{QStringLiteral("detected"), false}, {QStringLiteral("command"), QJsonValue()}});
}
