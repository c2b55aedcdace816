/*
 * Answers the integration requests of a test server from two lists held in memory, the catalogue
 * and the user's records. Each route handler goes through answer(), which takes a scripted reply
 * or delay if one is waiting for that operation and otherwise computes the reply from the lists.
 * PUT requests are split into a name and an action, checked against the catalogue, and then change
 * the matching user record, which is made on first use. The handlers share ownership of the peer,
 * so it lives as long as any of them is kept.
 */
#include "IntegrationsPeer.h"

#include "PeerResponses.h"
#include "TestServer.h"

namespace {

const QString kIntegrationsCollection = QLatin1String(IntegrationsPeer::kPath);

} // namespace

std::shared_ptr<IntegrationsPeer> IntegrationsPeer::install(TestServer& server, const QJsonArray& catalog,
                                                            const QJsonArray& userIntegrations)
{
    auto peer = std::make_shared<IntegrationsPeer>();
    peer->m_catalog = PeerResponses::objects(catalog);
    peer->m_user = PeerResponses::objects(userIntegrations);
    const auto bearer = TestServer::Access::BearerRequired;
    server.route(
        "GET", kIntegrationsCollection + QStringLiteral("/catalog"),
        [peer](const RecordedRequest&) {
            return peer->answer(Operation::catalog, [peer] { return peer->catalog(); });
        },
        bearer);
    server.route(
        "GET", kIntegrationsCollection,
        [peer](const RecordedRequest&) {
            return peer->answer(Operation::list, [peer] { return peer->list(); });
        },
        bearer);
    // The trailing slash keeps the bare collection path, which the GET route above serves, out of
    // this prefix.
    server.routePrefix(
        "PUT", kIntegrationsCollection + QLatin1Char('/'),
        [peer](const RecordedRequest& r) { return peer->put(r); }, bearer);
    return peer;
}

void IntegrationsPeer::setCatalog(const QJsonArray& catalog)
{
    m_catalog = PeerResponses::objects(catalog);
}

void IntegrationsPeer::answerNext(Operation operation, const ScriptedResponse& answer)
{
    // Inserting replaces the entry of the same operation, so a second call before the next request
    // overrides the first instead of queueing behind it.
    m_nextAnswers.insert(operation, answer);
}

void IntegrationsPeer::delayNext(Operation operation, int milliseconds)
{
    m_nextDelays.insert(operation, milliseconds);
}

ScriptedResponse IntegrationsPeer::answer(Operation operation, const std::function<ScriptedResponse()>& make)
{
    // take() removes the entry, so it serves one request. With a scripted answer make() is never
    // called, which is why such a request leaves the lists unchanged.
    ScriptedResponse response = m_nextAnswers.contains(operation) ? m_nextAnswers.take(operation) : make();
    if (m_nextDelays.contains(operation)) {
        response = response.withDelay(m_nextDelays.take(operation));
    }
    return response;
}

ScriptedResponse IntegrationsPeer::catalog() const
{
    return ScriptedResponse::json(
        200, QJsonObject{{QStringLiteral("integrations"), PeerResponses::array(m_catalog)}});
}

ScriptedResponse IntegrationsPeer::list() const
{
    return ScriptedResponse::json(
        200, QJsonObject{{QStringLiteral("integrations"), PeerResponses::array(m_user)}});
}

ScriptedResponse IntegrationsPeer::put(const RecordedRequest& request)
{
    const QString tail = PeerResponses::itemId(request.path, kIntegrationsCollection);
    // The last slash divides the tail: "mail/enable" gives the name "mail" and the action
    // "enable". Without a slash the name stays empty and change() answers not found.
    const qsizetype slash = tail.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? QString() : tail.left(slash);
    const QString action = tail.mid(slash + 1);
    const Operation operation = action == QLatin1String("config")   ? Operation::config
                                : action == QLatin1String("enable") ? Operation::enable
                                                                    : Operation::disable;
    // Capturing locals by reference is sound because answer() calls the lambda, if at all, before
    // it returns.
    return answer(operation, [this, &request, &name, &action] { return change(request, name, action); });
}

ScriptedResponse IntegrationsPeer::change(const RecordedRequest& request, const QString& name,
                                          const QString& action)
{
    const qsizetype entry =
        name.isEmpty() ? -1 : PeerResponses::indexOf(m_catalog, name, QStringLiteral("name"));
    if (entry < 0) {
        return PeerResponses::notFound();
    }
    if (action == QLatin1String("config")) {
        // A body that yields no JSON object is treated as an empty one, so its missing "config"
        // ends in the same invalid-body answer as a "config" of the wrong type.
        const QJsonValue config =
            request.jsonObject().value_or(QJsonObject()).value(QStringLiteral("config"));
        if (!config.isObject()) {
            return PeerResponses::invalidBody();
        }
        // The record is fetched only after the checks, so a refused request adds nothing to the
        // user's list.
        QJsonObject& record = userRecord(m_catalog.at(entry));
        record.insert(QStringLiteral("config"), config);
        return ScriptedResponse::json(200, record);
    }
    if (action != QLatin1String("enable") && action != QLatin1String("disable")) {
        return PeerResponses::notFound();
    }
    QJsonObject& record = userRecord(m_catalog.at(entry));
    record.insert(QStringLiteral("is_enabled"), action == QLatin1String("enable"));
    return ScriptedResponse::json(200, record);
}

// Finds the user's record by name or appends a disabled one with empty settings, copying the
// descriptive fields from the catalogue entry. The reference points into m_user and is good only
// until that list next changes.
QJsonObject& IntegrationsPeer::userRecord(const QJsonObject& entry)
{
    const QString name = entry.value(QStringLiteral("name")).toString();
    const qsizetype index = PeerResponses::indexOf(m_user, name, QStringLiteral("name"));
    if (index >= 0) {
        return m_user[index];
    }
    m_user.append(
        QJsonObject{{QStringLiteral("name"), name},
                    {QStringLiteral("display_name"), entry.value(QStringLiteral("display_name"))},
                    {QStringLiteral("integration_type"), entry.value(QStringLiteral("integration_type"))},
                    {QStringLiteral("fixed_action_type"), entry.value(QStringLiteral("fixed_action_type"))},
                    {QStringLiteral("is_enabled"), false},
                    {QStringLiteral("config"), QJsonObject()}});
    return m_user.last();
}
