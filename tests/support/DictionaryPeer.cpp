/*
 * Plays the server side of a dictionary collection, keeping the entries in memory for as long as
 * the peer lives. install() seeds the list and registers the peer as the handler of its routes;
 * the handlers then read or change that one list, so a later request sees what an earlier one did.
 * Creating and updating check the whole request before they touch the list, so a refused one
 * leaves it as it was.
 */
#include "DictionaryPeer.h"

#include "CollectionRoutes.h"
#include "PeerResponses.h"
#include "TestServer.h"

namespace {

const QString kDictionaryCollection = QLatin1String(DictionaryPeer::kPath);

bool isContent(const QJsonObject& body)
{
    // A missing kind, or one that is not a string, reads as an empty string here and so matches
    // neither allowed value.
    const QString kind = body.value(QStringLiteral("kind")).toString();
    // A phrase of spaces alone is refused, whereas the replacement only has to be a string and may
    // be empty.
    return body.value(QStringLiteral("heard")).isString() &&
           !body.value(QStringLiteral("heard")).toString().trimmed().isEmpty() &&
           body.value(QStringLiteral("replacement")).isString() &&
           (kind == QLatin1String("term") || kind == QLatin1String("snippet"));
}

QString phraseKey(const QString& heard)
{
    // " Hello " and "hello" give the same key. Spaces inside the phrase are kept, so "new  line"
    // and "new line" differ.
    return heard.trimmed().toCaseFolded();
}

} // namespace

std::shared_ptr<DictionaryPeer> DictionaryPeer::install(TestServer& server, const QJsonArray& entries,
                                                        int limit)
{
    auto peer = std::make_shared<DictionaryPeer>();
    peer->m_entries = PeerResponses::objects(entries);
    // Only create() looks at the limit, so a seed longer than it is kept whole.
    peer->m_limit = limit;
    installCollectionRoutes(server, kDictionaryCollection, peer);
    return peer;
}

ScriptedResponse DictionaryPeer::list() const
{
    return ScriptedResponse::json(200,
                                  QJsonObject{{QStringLiteral("entries"), PeerResponses::array(m_entries)}});
}

ScriptedResponse DictionaryPeer::create(const RecordedRequest& request)
{
    // A body that is not a JSON object becomes an empty one, which isContent() then refuses.
    const QJsonObject body = request.jsonObject().value_or(QJsonObject());
    if (!isContent(body)) {
        return PeerResponses::invalidBody();
    }
    // Checked before the limit: a phrase already present gets 409 even when the dictionary is
    // full.
    if (isTaken(body.value(QStringLiteral("heard")).toString(), QString())) {
        return PeerResponses::error(409, QStringLiteral("duplicate"));
    }
    if (m_entries.size() >= m_limit) {
        return PeerResponses::error(422, QStringLiteral("limit_reached"));
    }
    // The counter never goes down, so an id is not handed out again after a removal: create,
    // remove and create give dict-new-1 and then dict-new-2. Refused requests use up no number.
    ++m_created;
    const QJsonObject entry{{QStringLiteral("id"), QStringLiteral("dict-new-%1").arg(m_created)},
                            {QStringLiteral("heard"), body.value(QStringLiteral("heard"))},
                            {QStringLiteral("replacement"), body.value(QStringLiteral("replacement"))},
                            {QStringLiteral("kind"), body.value(QStringLiteral("kind"))},
                            {QStringLiteral("is_enabled"), true}};
    m_entries.append(entry);
    return ScriptedResponse::json(201, entry);
}

ScriptedResponse DictionaryPeer::update(const RecordedRequest& request)
{
    const QString id = PeerResponses::itemId(request.path, kDictionaryCollection);
    // The id is looked up before the body is checked, so an unknown id gets 404 whatever the body
    // holds.
    const qsizetype index = PeerResponses::indexOf(m_entries, id);
    if (index < 0) {
        return PeerResponses::notFound();
    }
    const QJsonObject body = request.jsonObject().value_or(QJsonObject());
    // Unlike create(), which stores true whatever was sent, an update has to carry the enabled
    // flag.
    if (!isContent(body) || !body.value(QStringLiteral("is_enabled")).isBool()) {
        return PeerResponses::invalidBody();
    }
    // The entry's own id is excepted, so saving it with the same phrase, or changing only its
    // letter case, is no duplicate.
    if (isTaken(body.value(QStringLiteral("heard")).toString(), id)) {
        return PeerResponses::error(409, QStringLiteral("duplicate"));
    }
    // Changed in place through a reference, so the entry keeps its id and its position in the
    // list.
    QJsonObject& entry = m_entries[index];
    for (const QString& key : {QStringLiteral("heard"), QStringLiteral("replacement"), QStringLiteral("kind"),
                               QStringLiteral("is_enabled")}) {
        entry.insert(key, body.value(key));
    }
    return ScriptedResponse::json(200, entry);
}

ScriptedResponse DictionaryPeer::remove(const RecordedRequest& request)
{
    return PeerResponses::remove(m_entries, PeerResponses::itemId(request.path, kDictionaryCollection));
}

bool DictionaryPeer::isTaken(const QString& heard, const QString& exceptId) const
{
    for (const QJsonObject& entry : m_entries) {
        if (entry.value(QStringLiteral("id")).toString() != exceptId &&
            phraseKey(entry.value(QStringLiteral("heard")).toString()) == phraseKey(heard)) {
            return true;
        }
    }
    return false;
}
