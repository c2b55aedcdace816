/*
 * Serves a list of style groups held in memory as a JSON collection with list, create, update and
 * delete. install() fills the list and registers the handlers, and the returned pointer lets a
 * test inspect the same state the routes change. Each handler checks its request before it touches
 * the list, so a refused request leaves the groups as they were.
 */
#include "AppStylesPeer.h"

#include "CollectionRoutes.h"
#include "PeerResponses.h"
#include "TestServer.h"

namespace {

const QString kAppStylesCollection = QLatin1String(AppStylesPeer::kPath);

// An empty array passes. An entry that is not an object reads as an empty one, so it fails for
// lack of a string "bundle_id".
bool isApps(const QJsonValue& apps)
{
    if (!apps.isArray()) {
        return false;
    }
    for (const QJsonValue& app : apps.toArray()) {
        if (!app.toObject().value(QStringLiteral("bundle_id")).isString() ||
            !app.toObject().value(QStringLiteral("name")).isString()) {
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<AppStylesPeer> AppStylesPeer::install(TestServer& server, const QJsonArray& groups)
{
    auto peer = std::make_shared<AppStylesPeer>();
    peer->m_groups = PeerResponses::objects(groups);
    installCollectionRoutes(server, kAppStylesCollection, peer);
    return peer;
}

ScriptedResponse AppStylesPeer::list() const
{
    return ScriptedResponse::json(200,
                                  QJsonObject{{QStringLiteral("groups"), PeerResponses::array(m_groups)}});
}

ScriptedResponse AppStylesPeer::create(const RecordedRequest& request)
{
    const QJsonValue name = request.jsonObject().value_or(QJsonObject()).value(QStringLiteral("name"));
    if (!name.isString()) {
        return PeerResponses::invalidBody();
    }
    // Counts only accepted creations and never goes down, so ids run style-new-1, style-new-2 and
    // are not reused after a deletion.
    ++m_created;
    const QJsonObject group{{QStringLiteral("id"), QStringLiteral("style-new-%1").arg(m_created)},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("prompt"), QString()},
                            {QStringLiteral("is_enabled"), true},
                            {QStringLiteral("is_rest"), false},
                            {QStringLiteral("apps"), QJsonArray()}};
    m_groups.append(group);
    return ScriptedResponse::json(201, group);
}

ScriptedResponse AppStylesPeer::update(const RecordedRequest& request)
{
    // The group is looked up before the body is read, so an unknown id gets "not found" even with
    // an invalid body.
    const qsizetype index =
        PeerResponses::indexOf(m_groups, PeerResponses::itemId(request.path, kAppStylesCollection));
    if (index < 0) {
        return PeerResponses::notFound();
    }
    const QJsonObject body = request.jsonObject().value_or(QJsonObject());
    QJsonObject& group = m_groups[index];
    const bool isRest = group.value(QStringLiteral("is_rest")).toBool();
    // For the catch-all group "apps" is neither checked nor stored: sending it "apps": 5 with the
    // other three fields valid still answers 200 and keeps its old applications.
    if (!body.value(QStringLiteral("name")).isString() || !body.value(QStringLiteral("prompt")).isString() ||
        !body.value(QStringLiteral("is_enabled")).isBool() ||
        (!isRest && body.contains(QStringLiteral("apps")) && !isApps(body.value(QStringLiteral("apps"))))) {
        return PeerResponses::invalidBody();
    }
    for (const QString& key :
         {QStringLiteral("name"), QStringLiteral("prompt"), QStringLiteral("is_enabled")}) {
        group.insert(key, body.value(key));
    }
    if (!isRest && body.contains(QStringLiteral("apps"))) {
        group.insert(QStringLiteral("apps"), body.value(QStringLiteral("apps")));
    }
    return ScriptedResponse::json(200, group);
}

ScriptedResponse AppStylesPeer::remove(const RecordedRequest& request)
{
    const QString id = PeerResponses::itemId(request.path, kAppStylesCollection);
    const qsizetype index = PeerResponses::indexOf(m_groups, id);
    // An unknown id skips this check and is left to PeerResponses::remove.
    if (index >= 0 && m_groups.at(index).value(QStringLiteral("is_rest")).toBool()) {
        return PeerResponses::error(409, QStringLiteral("rest_group"));
    }
    return PeerResponses::remove(m_groups, id);
}
