/*
 * Plays a support desk and its file storage in memory behind a test server's routes. Requests
 * enter through handle(), where a scripted failure goes first, a PUT goes to storage, and the rest
 * is told apart by method and path. An attachment takes three steps in this order: registration
 * answers an id and an upload address, a PUT delivers the bytes, and only then may a ticket or
 * message name the id.
 */
#include "SupportPeer.h"

#include "PeerResponses.h"
#include "TestServer.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

const QString kTickets = QStringLiteral("/api/support/tickets");
const QString kAttachments = QStringLiteral("/api/support/attachments");

ScriptedResponse badRequest(const QString& what)
{
    return ScriptedResponse::json(
        400, QJsonObject{{"data", QJsonValue::Null},
                         {"error", QJsonObject{{"code", "invalid_body"}, {"message", what}}}});
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

std::shared_ptr<SupportPeer> SupportPeer::install(TestServer& server)
{
    auto peer = std::make_shared<SupportPeer>();
    peer->m_server = &server;
    // The captured shared pointer keeps the peer alive as long as a copy of the handler exists,
    // even when the test drops its own.
    auto handler = [peer](const RecordedRequest& request) { return peer->handle(request); };
    for (const QByteArray method : {"GET", "POST"}) {
        server.routePrefix(method, QStringLiteral("/api/support/"), handler,
                           TestServer::Access::BearerRequired);
    }
    // No bearer is asked for here: store() checks the signature in the query instead.
    server.routePrefix("PUT", QLatin1String(kStoragePrefix), handler);
    return peer;
}

// The status is 200, so a client learns of the refusal only from the "error" member.
ScriptedResponse SupportPeer::refusal(const QString& code, const QString& message)
{
    return ScriptedResponse::json(200,
                                  QJsonObject{{"data", QJsonValue::Null},
                                              {"error", QJsonObject{{"code", code}, {"message", message}}}});
}

void SupportPeer::addTicket(const QJsonObject& ticket)
{
    // Goes in front to keep the newest first. indexOf() stops at the first match, so a repeated
    // number would hide the older ticket; create() hands out numbers from 1000 upwards.
    m_tickets.prepend(ticket);
}

QJsonObject SupportPeer::ticket(qint64 number) const
{
    const qsizetype index = indexOf(number);
    // An unknown number gives an empty object.
    return index < 0 ? QJsonObject{} : m_tickets[index];
}

qsizetype SupportPeer::indexOf(qint64 number) const
{
    for (qsizetype i = 0; i < m_tickets.size(); ++i) {
        if (m_tickets[i].value(QStringLiteral("number")).toInteger() == number) {
            return i;
        }
    }
    return -1;
}

void SupportPeer::failNext(const QByteArray& method, const QString& pathPattern,
                           const ScriptedResponse& response, int times)
{
    // Anchored at both ends: a script for /api/support/tickets leaves
    // /api/support/tickets/1000/read alone.
    m_failures.append({method, QRegularExpression(QStringLiteral("^%1$").arg(pathPattern)), response, times});
}

std::optional<ScriptedResponse> SupportPeer::scriptedFailure(const RecordedRequest& request)
{
    // The oldest matching script answers first, so several scripts for one path are used up in the
    // order they were added.
    for (qsizetype i = 0; i < m_failures.size(); ++i) {
        Failure& failure = m_failures[i];
        if (failure.method != request.method || !failure.path.match(request.path).hasMatch()) {
            continue;
        }
        // Copied before the removal below, which destroys the entry that `failure` refers to.
        const ScriptedResponse response = failure.response;
        if (--failure.times <= 0) {
            m_failures.removeAt(i);
        }
        return response;
    }
    return std::nullopt;
}

ScriptedResponse SupportPeer::handle(const RecordedRequest& request)
{
    // Asked before anything else, so a scripted failure changes no state: a failed POST makes no
    // ticket and does not count towards the daily limit.
    if (auto failure = scriptedFailure(request)) {
        return *failure;
    }
    if (request.method == "PUT") {
        return store(request);
    }
    if (request.method == "GET" && request.path == kTickets) {
        QJsonArray list;
        for (const QJsonObject& ticket : m_tickets) {
            list.append(ticket);
        }
        return PeerResponses::data(list);
    }
    if (request.method == "POST" && request.path == kTickets) {
        return create(request);
    }
    if (request.method == "POST" && request.path == kAttachments) {
        return registerAttachment(request);
    }
    if (request.method == "POST" && request.path.startsWith(kTickets + QLatin1Char('/'))) {
        return onTicket(request);
    }
    return ScriptedResponse::json(
        404, QJsonObject{{"error", QJsonObject{{"code", "not_found"}, {"message", ""}}}});
}

// Tells two cases apart: an empty list of ids is fine and gives an empty array, while a missing
// list or one unusable id gives nothing, which the callers turn into a 400.
std::optional<QJsonArray> SupportPeer::uploadedAttachments(const QJsonValue& ids) const
{
    if (!ids.isArray()) {
        return std::nullopt;
    }
    QJsonArray attachments;
    for (const QJsonValue& id : ids.toArray()) {
        const auto found = m_attachments.constFind(id.toString());
        // A registered attachment without its bytes counts as unknown.
        if (found == m_attachments.constEnd() || !found->bytes) {
            return std::nullopt;
        }
        attachments.append(
            QJsonObject{{"id", id.toString()},
                        {"kind", found->registration.value("kind")},
                        {"file_name", found->registration.value("file_name")},
                        {"size_bytes", qint64(found->bytes->size())},
                        {"url", m_server->httpBaseUrl() + QStringLiteral("/files/") + id.toString()}});
    }
    return attachments;
}

// Messages and attachments draw their ids from the same counter, so the numbers of either kind can
// have gaps. The agent's name is added only to messages of the "agent" type, and only when one is
// set.
QJsonObject SupportPeer::message(const QString& authorType, const QString& text,
                                 const QJsonArray& attachments)
{
    QJsonObject message{{"id", QStringLiteral("m%1").arg(m_nextID++)},
                        {"author_type", authorType},
                        {"text", text},
                        {"created_at", now()},
                        {"attachments", attachments}};
    if (authorType == QLatin1String("agent") && m_agentName) {
        message.insert(QStringLiteral("author_name"), *m_agentName);
    }
    return message;
}

ScriptedResponse SupportPeer::create(const RecordedRequest& request)
{
    const std::optional<QJsonObject> body = request.jsonObject();
    if (!body) {
        return badRequest(QStringLiteral("not JSON"));
    }
    // The body is checked in full before the limit, so a malformed request answers 400 even when
    // the limit is reached, and does not use it up.
    for (const char* key : {"category", "subject", "text", "source"}) {
        if (!body->value(QLatin1String(key)).isString()) {
            return badRequest(QLatin1String(key));
        }
    }
    if (!body->value(QStringLiteral("client_info")).isObject()) {
        return badRequest(QStringLiteral("client_info"));
    }
    const std::optional<QJsonArray> attachments =
        uploadedAttachments(body->value(QStringLiteral("attachment_ids")));
    if (!attachments) {
        return badRequest(QStringLiteral("attachment_ids"));
    }
    // With a limit of 2, two tickets are made and the third is refused. Tickets from addTicket()
    // do not count, and the count is not tied to the clock: it runs for the peer's lifetime.
    if (m_created >= m_dailyLimit) {
        return refusal(QStringLiteral("TOO_MANY"), QStringLiteral("daily limit reached"));
    }
    ++m_created;
    // Taken once so that both times of a new ticket are equal.
    const QString stamp = now();
    const QJsonObject ticket{
        {"number", m_nextNumber++},
        {"category", body->value("category")},
        {"subject", body->value("subject")},
        {"status", "open"},
        {"has_unread", false},
        {"created_at", stamp},
        {"last_message_at", stamp},
        {"messages", QJsonArray{message("user", body->value("text").toString(), *attachments)}}};
    m_tickets.prepend(ticket);
    return PeerResponses::data(ticket);
}

ScriptedResponse SupportPeer::onTicket(const RecordedRequest& request)
{
    // For /api/support/tickets/1000/read the rest is "1000/read", which splits into the number and
    // the action. Any other number of parts, a number that does not parse or an unknown ticket
    // answers 404.
    const QStringList parts = request.path.mid(kTickets.size() + 1).split(QLatin1Char('/'));
    bool numeric = false;
    const qint64 number = parts.value(0).toLongLong(&numeric);
    const qsizetype index = numeric ? indexOf(number) : -1;
    if (index < 0 || parts.size() != 2) {
        return ScriptedResponse::json(
            404, QJsonObject{{"error", QJsonObject{{"code", "not_found"}, {"message", ""}}}});
    }
    // A reference into the list, so the changes below land in the stored ticket. The list itself
    // must not grow or shrink while it is in use.
    QJsonObject& ticket = m_tickets[index];
    const QString action = parts[1];
    if (action == QLatin1String("read")) {
        ticket.insert(QStringLiteral("has_unread"), false);
        return PeerResponses::data(QJsonValue::Null);
    }
    // The current status is not looked at: resolving a resolved ticket answers the same as the
    // first time.
    if (action == QLatin1String("resolve") || action == QLatin1String("reopen")) {
        ticket.insert(QStringLiteral("status"), action == QLatin1String("resolve") ? "resolved" : "open");
        return PeerResponses::data(ticket);
    }
    if (action != QLatin1String("messages")) {
        return ScriptedResponse::json(
            404, QJsonObject{{"error", QJsonObject{{"code", "not_found"}, {"message", ""}}}});
    }
    const std::optional<QJsonObject> body = request.jsonObject();
    if (!body || !body->value(QStringLiteral("text")).isString()) {
        return badRequest(QStringLiteral("text"));
    }
    const std::optional<QJsonArray> attachments =
        uploadedAttachments(body->value(QStringLiteral("attachment_ids")));
    if (!attachments) {
        return badRequest(QStringLiteral("attachment_ids"));
    }
    // Comes after the checks of the body: a malformed message to a resolved ticket answers 400,
    // not "CLOSED".
    if (ticket.value(QStringLiteral("status")).toString() == QLatin1String("resolved")) {
        return refusal(QStringLiteral("CLOSED"), QStringLiteral("ticket closed"));
    }
    // toArray() gives a copy, so the longer list has to be inserted again.
    QJsonArray messages = ticket.value(QStringLiteral("messages")).toArray();
    messages.append(message(QStringLiteral("user"), body->value("text").toString(), *attachments));
    ticket.insert(QStringLiteral("messages"), messages);
    ticket.insert(QStringLiteral("last_message_at"), now());
    ticket.insert(QStringLiteral("status"), "open");
    return PeerResponses::data(ticket);
}

ScriptedResponse SupportPeer::registerAttachment(const RecordedRequest& request)
{
    const std::optional<QJsonObject> body = request.jsonObject();
    if (!body || !body->value(QStringLiteral("file_name")).isString() ||
        !body->value(QStringLiteral("content_type")).isString() ||
        !body->value(QStringLiteral("kind")).isString()) {
        return badRequest(QStringLiteral("attachment"));
    }
    // The default of -1 sends a missing or non-integer size into the same refusal as zero.
    const qint64 size = body->value(QStringLiteral("size_bytes")).toInteger(-1);
    if (size < 1) {
        return badRequest(QStringLiteral("size_bytes"));
    }
    // Exactly 20 MiB still passes.
    if (size > kMaxAttachmentBytes) {
        return refusal(QStringLiteral("TOO_LARGE"), QStringLiteral("file too large"));
    }
    const QString id = QStringLiteral("att-%1").arg(m_nextID++);
    // The counter has already moved on: the first registration of a new peer gets "att-1" and the
    // signature "s15838x", from 2 * 7919. The value is repeatable and differs for each id.
    const QString signature = QStringLiteral("s%1x").arg(m_nextID * 7919);
    m_attachments.insert(id, Attachment{*body, signature, std::nullopt, {}, {}});
    // A scripted address replaces only what the client is told. The attachment is registered all
    // the same, but stays unusable unless its bytes reach this storage.
    const QString url = m_uploadURL.value_or(m_server->httpBaseUrl() + QLatin1String(kStoragePrefix) + id +
                                             QStringLiteral("?sig=") + signature);
    return PeerResponses::data(QJsonObject{{"id", id}, {"upload_url", url}});
}

ScriptedResponse SupportPeer::store(const RecordedRequest& request)
{
    const QString id = request.path.mid(QString::fromLatin1(kStoragePrefix).size());
    const auto found = m_attachments.find(id);
    // An unknown id and a wrong signature get the same answer.
    if (found == m_attachments.end() ||
        request.query.queryItemValue(QStringLiteral("sig")) != found->signature) {
        return ScriptedResponse::raw(403, "signature does not match", "text/plain");
    }
    // This is what makes the id acceptable to uploadedAttachments(); an empty body counts as
    // arrived too. A repeated PUT replaces the earlier bytes. The two headers are kept so that a
    // test can see what the client sent to storage.
    found->bytes = request.body;
    found->contentType = request.header("content-type");
    found->authorization = request.header("authorization");
    return ScriptedResponse::raw(200, {}, "text/plain");
}
