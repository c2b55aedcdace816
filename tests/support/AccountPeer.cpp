/*
 * Plays the account service for tests by answering sync, profile read and rename requests on a
 * test server, all behind a bearer token. The handlers share one stored name, and each success
 * answers with it.
 */
#include "AccountPeer.h"

#include "PeerResponses.h"
#include "TestServer.h"

#include <QJsonObject>

namespace {

constexpr auto kSyncPath = "/api/users/sync";
constexpr auto kProfilePath = "/api/users/me";

} // namespace

// The handlers capture this, so the peer must stay at its address for as long as the server may
// call them.
AccountPeer::AccountPeer(TestServer& server)
{
    const auto bearer = TestServer::Access::BearerRequired;
    server.route(
        "POST", QLatin1String(kSyncPath), [this](const RecordedRequest& r) { return sync(r); }, bearer);
    server.route(
        "GET", QLatin1String(kProfilePath), [this](const RecordedRequest&) { return profile(); }, bearer);
    server.route(
        "PATCH", QLatin1String(kProfilePath), [this](const RecordedRequest& r) { return updateName(r); },
        bearer);
}

ScriptedResponse AccountPeer::sync(const RecordedRequest& request)
{
    const std::optional<QJsonObject> body = request.jsonObject();
    // The email must be a string but is not stored.
    if (!body || !body->value(QStringLiteral("email")).isString()) {
        return PeerResponses::invalidBody();
    }
    const QString reportedName = body->value(QStringLiteral("name")).toString();
    // The first name reported stays: after "Ann", a sync with "Bob" still answers "Ann", and a
    // rename is needed to change it.
    if (m_name.isEmpty()) {
        m_name = reportedName;
    }
    return profile();
}

ScriptedResponse AccountPeer::profile() const
{
    return ScriptedResponse::json(
        200, QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("name"), m_name}}}});
}

ScriptedResponse AccountPeer::updateName(const RecordedRequest& request)
{
    const std::optional<QJsonObject> body = request.jsonObject();
    if (!body) {
        return PeerResponses::invalidBody();
    }
    // A missing or non-string name reads as empty and, like one of blanks alone, gets 422 with the
    // stored name untouched.
    const QString name = body->value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty()) {
        return PeerResponses::error(422, QStringLiteral("invalid_name"));
    }
    m_name = name;
    return profile();
}
