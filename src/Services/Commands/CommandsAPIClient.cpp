/*
 * Turns each voice command operation into one request through RestClient and decodes the answer
 * into a typed result. An operation builds its address from m_base, sends its body with the
 * caller's token, and passes a send error on unchanged. Bodies go through JsonReader::document
 * first and then to the decoder for their shape: one record, a list or a detection. Operations
 * answered by a single record share sendForRecord.
 */
#include "Services/Commands/CommandsAPIClient.h"

#include "Services/Commands/CommandRecordJson.h"
#include "Services/Commands/DetectedCommandJson.h"
#include "Services/Network/JsonReader.h"
#include "Services/Network/RestClient.h"

#include <QJsonObject>

namespace {

using Method = RestClient::Method;

// There are two points of failure: the body must first parse as a JSON object, then the object
// must hold a complete record.
Result<CommandRecord, RestError> decodeRecord(const QByteArray& body)
{
    const auto object = JsonReader::document(body);
    if (!object) {
        return makeError(object.error());
    }
    return CommandRecordJson::decode(*object);
}

Result<QList<CommandRecord>, RestError> decodeList(const QByteArray& body)
{
    const auto object = JsonReader::document(body);
    if (!object) {
        return makeError(object.error());
    }
    JsonReader reader(*object);
    // The entries under "commands" are decoded by the same function as a single record, so both
    // answers follow the same field rules.
    QList<CommandRecord> commands =
        reader.list<CommandRecord>(QStringLiteral("commands"), &CommandRecordJson::decode);
    if (reader.failed()) {
        return makeError(reader.error());
    }
    return commands;
}

// The result has three outcomes: an error for a malformed answer, an empty optional for no
// command, and a command.
Result<std::optional<DetectedCommand>, RestError> decodeDetection(const QByteArray& body)
{
    const auto object = JsonReader::document(body);
    if (!object) {
        return makeError(object.error());
    }
    return DetectedCommandJson::decode(*object);
}

} // namespace

// m_base is computed from m_rest, not from the parameter, which has been moved from by then. This
// relies on m_rest being declared before m_base, since members are initialised in declaration
// order.
CommandsAPIClient::CommandsAPIClient(RestClient rest)
    : m_rest(std::move(rest)), m_base(m_rest.collectionAddress(QLatin1String(kPath)))
{}

// The token is taken by value, as are the arguments of the other operations, so the coroutine owns
// it while suspended and can move it into the request.
QCoro::Task<Result<QList<CommandRecord>, CommandsAPIError>> CommandsAPIClient::list(QString token)
{
    const auto body = co_await m_rest.send(Method::get, m_base, std::nullopt, std::move(token));
    if (!body) {
        co_return makeError(body.error());
    }
    co_return decodeList(*body);
}

QCoro::Task<Result<CommandRecord, CommandsAPIError>>
CommandsAPIClient::create(QString displayName, QString description, QString token)
{
    // Only the two texts are sent; the id, name, state and sort order of the new command come from
    // the record in the answer.
    QJsonObject body{{QStringLiteral("display_name"), displayName},
                     {QStringLiteral("description"), description}};
    co_return co_await sendForRecord(Method::post, m_base, std::move(body), std::move(token));
}

QCoro::Task<Result<CommandRecord, CommandsAPIError>> CommandsAPIClient::update(QString id, bool isActive,
                                                                               QString token)
{
    const auto address = RestClient::itemAddress(m_base, id);
    // An id that cannot form an address ends the call here, before any request is sent.
    if (!address) {
        co_return makeError(address.error());
    }
    // The body holds only is_active, so switching a command sends none of its texts; updateContent
    // sends the texts to the same address and leaves is_active out.
    QJsonObject body{{QStringLiteral("is_active"), isActive}};
    co_return co_await sendForRecord(Method::put, *address, std::move(body), std::move(token));
}

QCoro::Task<Result<CommandRecord, CommandsAPIError>>
CommandsAPIClient::updateContent(QString id, QString displayName, QString description, QString token)
{
    const auto address = RestClient::itemAddress(m_base, id);
    if (!address) {
        co_return makeError(address.error());
    }
    QJsonObject body{{QStringLiteral("display_name"), displayName},
                     {QStringLiteral("description"), description}};
    co_return co_await sendForRecord(Method::put, *address, std::move(body), std::move(token));
}

QCoro::Task<Result<void, CommandsAPIError>> CommandsAPIClient::remove(QString id, QString token)
{
    const auto address = RestClient::itemAddress(m_base, id);
    if (!address) {
        co_return makeError(address.error());
    }
    const auto body = co_await m_rest.send(Method::remove, *address, std::nullopt, std::move(token));
    // Success of the request is all that matters here, so nothing is decoded and an empty body is
    // fine.
    if (!body) {
        co_return makeError(body.error());
    }
    co_return Result<void, CommandsAPIError>();
}

QCoro::Task<Result<std::optional<DetectedCommand>, CommandsAPIError>> CommandsAPIClient::detect(QString text,
                                                                                                QString token)
{
    QJsonObject body{{QStringLiteral("text"), text}};
    // Detection sits one segment below the collection, so the address is put together here and not
    // by itemAddress, which is used for command ids.
    QString address = m_base + QStringLiteral("/detect");
    const auto answer =
        co_await m_rest.send(Method::post, std::move(address), std::move(body), std::move(token));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeDetection(*answer);
}

// The common end of create, update and updateContent: sends once, hands a failure back as it is,
// and otherwise decodes the body as one record.
QCoro::Task<Result<CommandRecord, CommandsAPIError>>
CommandsAPIClient::sendForRecord(RestClient::Method method, QString address, QJsonObject body, QString token)
{
    const auto answer = co_await m_rest.send(method, std::move(address), std::move(body), std::move(token));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeRecord(*answer);
}
