/*
 * Sends the integration requests and decodes their answers. The two reads fetch a list wrapped in
 * an object, while the three changes share put(), which builds the item's address, sends the
 * request and decodes the single record that comes back. An error from any step is handed on
 * unchanged and ends the operation there. The base address is worked out once, in the constructor.
 */
#include "Services/Integrations/IntegrationsAPIClient.h"

#include "Services/Integrations/IntegrationRecordJson.h"
#include "Services/Network/JsonReader.h"

namespace {

using Method = RestClient::Method;

// T appears only in the result, so callers name it, while Decode is deduced from the argument. The
// decoder is applied to the elements of the list and must report errors as RestError.
template <typename T, typename Decode>
Result<QList<T>, RestError> decodeList(const QByteArray& body, Decode decode)
{
    const auto object = JsonReader::document(body);
    if (!object) {
        return makeError(object.error());
    }
    // The list sits under the "integrations" key of the top-level object; a bare array is not what
    // this reads.
    JsonReader reader(*object);
    QList<T> records = reader.list<T>(QStringLiteral("integrations"), decode);
    if (reader.failed()) {
        return makeError(reader.error());
    }
    return records;
}

Result<UserIntegrationRecord, RestError> decodeUserAnswer(const QByteArray& body)
{
    // Here the top-level object is the record itself, with no wrapping key.
    const auto object = JsonReader::document(body);
    if (!object) {
        return makeError(object.error());
    }
    return IntegrationRecordJson::decodeUser(*object);
}

} // namespace

// m_base is computed from m_rest, not from the parameter, which has been moved from by then. This
// needs m_rest declared before m_base in the class, since members are initialised in that order.
IntegrationsAPIClient::IntegrationsAPIClient(RestClient rest)
    : m_rest(std::move(rest)), m_base(m_rest.collectionAddress(QLatin1String(kPath)))
{}

QCoro::Task<Result<QList<IntegrationCatalogRecord>, IntegrationsAPIError>>
IntegrationsAPIClient::catalog(QString token)
{
    QString address = m_base + QStringLiteral("/catalog");
    // The token is a by-value parameter, so it lives in the coroutine's frame and does not depend
    // on the caller's string while the request is under way.
    const auto answer = co_await m_rest.send(Method::get, std::move(address), std::nullopt, std::move(token));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeList<IntegrationCatalogRecord>(*answer, &IntegrationRecordJson::decodeCatalog);
}

QCoro::Task<Result<QList<UserIntegrationRecord>, IntegrationsAPIError>>
IntegrationsAPIClient::list(QString token)
{
    const auto answer = co_await m_rest.send(Method::get, m_base, std::nullopt, std::move(token));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeList<UserIntegrationRecord>(*answer, &IntegrationRecordJson::decodeUser);
}

QCoro::Task<Result<UserIntegrationRecord, IntegrationsAPIError>> IntegrationsAPIClient::enable(QString name,
                                                                                               QString token)
{
    co_return co_await put(std::move(name), QStringLiteral("/enable"), std::nullopt, std::move(token));
}

QCoro::Task<Result<UserIntegrationRecord, IntegrationsAPIError>> IntegrationsAPIClient::disable(QString name,
                                                                                                QString token)
{
    co_return co_await put(std::move(name), QStringLiteral("/disable"), std::nullopt, std::move(token));
}

QCoro::Task<Result<UserIntegrationRecord, IntegrationsAPIError>>
IntegrationsAPIClient::updateConfig(QString name, QJsonObject config, QString token)
{
    // The settings are wrapped under one key: an empty config is sent as {"config":{}}, not left
    // out.
    QJsonObject body{{QStringLiteral("config"), config}};
    co_return co_await put(std::move(name), QStringLiteral("/config"), std::move(body), std::move(token));
}

QCoro::Task<Result<UserIntegrationRecord, IntegrationsAPIError>>
IntegrationsAPIClient::put(QString name, QString suffix, std::optional<QJsonObject> body, QString token)
{
    // Built before anything is sent, so a name that gives no address ends here without a request.
    const auto address = RestClient::itemAddress(m_base, name, suffix);
    if (!address) {
        co_return makeError(address.error());
    }
    const auto answer = co_await m_rest.send(Method::put, *address, std::move(body), std::move(token));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeUserAnswer(*answer);
}
