#include "Services/AppStyles/AppStylesAPIClient.h"

#include "Services/AppStyles/AppStyleGroupJson.h"
#include "Services/Network/JsonReader.h"
#include "Services/Network/RestClient.h"

#include <QJsonArray>

namespace {

using Method = RestClient::Method;

Result<AppStyleGroup, RestError> decodeGroupAnswer(const QByteArray& body)
{
    const auto object = JsonReader::document(body);
    if (!object) {
        return makeError(object.error());
    }
    return AppStyleGroupJson::decode(*object);
}

QJsonObject updateBody(const AppStyleGroup& group)
{
    QJsonObject body{{QStringLiteral("name"), group.name},
                     {QStringLiteral("prompt"), group.prompt},
                     {QStringLiteral("is_enabled"), group.isEnabled}};
    if (group.isRest) {
        return body;
    }
    QJsonArray apps;
    for (const AppRef& app : group.apps) {
        apps.append(
            QJsonObject{{QStringLiteral("bundle_id"), app.bundleID}, {QStringLiteral("name"), app.name}});
    }
    body.insert(QStringLiteral("apps"), apps);
    return body;
}

} // namespace

AppStylesAPIClient::AppStylesAPIClient(RestClient rest, AccessTokenProvider getToken)
    : m_rest(std::move(rest)), m_getToken(std::move(getToken)),
      m_base(m_rest.collectionAddress(QLatin1String(kPath)))
{}

QCoro::Task<Result<QList<AppStyleGroup>, RestError>> AppStylesAPIClient::list()
{
    const auto answer = co_await m_rest.sendWithTokenSource(m_getToken, Method::get, m_base, std::nullopt);
    if (!answer) {
        co_return makeError(answer.error());
    }
    const auto object = JsonReader::document(*answer);
    if (!object) {
        co_return makeError(object.error());
    }
    JsonReader reader(*object);
    QList<AppStyleGroup> groups =
        reader.list<AppStyleGroup>(QStringLiteral("groups"), &AppStyleGroupJson::decode);
    if (reader.failed()) {
        co_return makeError(reader.error());
    }
    co_return groups;
}

QCoro::Task<Result<AppStyleGroup, RestError>> AppStylesAPIClient::create(QString name)
{
    QJsonObject body{{QStringLiteral("name"), name}};
    const auto answer =
        co_await m_rest.sendWithTokenSource(m_getToken, Method::post, m_base, std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeGroupAnswer(*answer);
}

QCoro::Task<Result<AppStyleGroup, RestError>> AppStylesAPIClient::update(AppStyleGroup group)
{
    const auto address = RestClient::itemAddress(m_base, group.id);
    if (!address) {
        co_return makeError(address.error());
    }
    const auto answer =
        co_await m_rest.sendWithTokenSource(m_getToken, Method::put, *address, updateBody(group));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return decodeGroupAnswer(*answer);
}

QCoro::Task<Result<void, RestError>> AppStylesAPIClient::remove(QString id)
{
    const auto address = RestClient::itemAddress(m_base, id);
    if (!address) {
        co_return makeError(address.error());
    }
    const auto answer =
        co_await m_rest.sendWithTokenSource(m_getToken, Method::remove, *address, std::nullopt);
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return Result<void, RestError>();
}
