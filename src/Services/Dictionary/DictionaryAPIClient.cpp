#include "Services/Dictionary/DictionaryAPIClient.h"

#include "Services/Dictionary/DictionaryEntryJson.h"
#include "Services/Network/JsonReader.h"

namespace {

using Method = RestClient::Method;
using Error = DictionaryProviding::Error;

constexpr int kConflict = 409;
constexpr int kUnprocessable = 422;

Result<DictionaryEntry, Error> decodeEntryAnswer(const QByteArray& body)
{
    const auto object = JsonReader::document(body);
    if (!object) {
        return makeError(Error(object.error()));
    }
    auto entry = DictionaryEntryJson::decode(*object);
    if (!entry) {
        return makeError(Error(entry.error()));
    }
    return *entry;
}

QJsonObject contentBody(const QString& heard, const QString& replacement, DictionaryEntry::Kind kind)
{
    return QJsonObject{{QStringLiteral("heard"), heard},
                       {QStringLiteral("replacement"), replacement},
                       {QStringLiteral("kind"), DictionaryEntry::rawValue(kind)}};
}

Error dictionaryError(const RestError& error, Method method)
{
    if (error.kind != RestError::Kind::badServerResponse) {
        return error;
    }
    if (error.status == kConflict) {
        return DictionaryError::duplicate;
    }
    if (error.status == kUnprocessable && method == Method::post) {
        return DictionaryError::limitReached;
    }
    return error;
}

} // namespace

DictionaryAPIClient::DictionaryAPIClient(RestClient rest, AccessTokenProvider getToken)
    : m_rest(std::move(rest)), m_getToken(std::move(getToken)),
      m_base(m_rest.collectionAddress(QLatin1String(kPath)))
{}

QCoro::Task<Result<QByteArray, DictionaryProviding::Error>>
DictionaryAPIClient::request(RestClient rest, AccessTokenProvider getToken, RestClient::Method method,
                             QString address, std::optional<QJsonObject> body)
{
    auto answer =
        co_await rest.sendWithTokenSource(std::move(getToken), method, std::move(address), std::move(body));
    if (!answer) {
        co_return makeError(dictionaryError(answer.error(), method));
    }
    co_return std::move(*answer);
}

QCoro::Task<Result<QList<DictionaryEntry>, DictionaryProviding::Error>> DictionaryAPIClient::list()
{
    const auto answer = co_await request(m_rest, m_getToken, Method::get, m_base, std::nullopt);
    if (!answer) {
        co_return makeError(answer.error());
    }
    const auto object = JsonReader::document(*answer);
    if (!object) {
        co_return makeError(Error(object.error()));
    }
    JsonReader reader(*object);
    QList<DictionaryEntry> entries =
        reader.list<DictionaryEntry>(QStringLiteral("entries"), &DictionaryEntryJson::decode);
    if (reader.failed()) {
        co_return makeError(Error(reader.error()));
    }
    co_return entries;
}

QCoro::Task<Result<DictionaryEntry, DictionaryProviding::Error>>
DictionaryAPIClient::create(QString heard, QString replacement, DictionaryEntry::Kind kind)
{
    const auto answer =
        co_await request(m_rest, m_getToken, Method::post, m_base, contentBody(heard, replacement, kind));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeEntryAnswer(*answer);
}

QCoro::Task<Result<DictionaryEntry, DictionaryProviding::Error>>
DictionaryAPIClient::update(DictionaryEntry entry)
{
    const auto address = RestClient::itemAddress(m_base, entry.id);
    if (!address) {
        co_return makeError(Error(address.error()));
    }
    QJsonObject body = contentBody(entry.heard, entry.replacement, entry.kind);
    body.insert(QStringLiteral("is_enabled"), entry.isEnabled);
    const auto answer = co_await request(m_rest, m_getToken, Method::put, *address, std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeEntryAnswer(*answer);
}

QCoro::Task<Result<void, DictionaryProviding::Error>> DictionaryAPIClient::remove(QString id)
{
    const auto address = RestClient::itemAddress(m_base, id);
    if (!address) {
        co_return makeError(Error(address.error()));
    }
    const auto answer = co_await request(m_rest, m_getToken, Method::remove, *address, std::nullopt);
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return Result<void, Error>();
}
