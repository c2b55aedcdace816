#pragma once

#include "PeerFailures.h"
#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>

class TestServer;

// The personal dictionary under /api/voice-commands/dictionary (bearer required). A heard phrase
// that another entry already has (letter case and outer spaces ignored) is refused with 409; a
// creation beyond the limit with 422; a body without the fields, or with a kind other than "term"
// or "snippet", with 400.
class DictionaryPeer
{
public:
    static constexpr auto kPath = "/api/voice-commands/dictionary";

    static std::shared_ptr<DictionaryPeer> install(TestServer& server, const QJsonArray& entries, int limit);

    QList<QJsonObject> entries() const { return m_entries; }

    // Refusals scripted by the tests, answered before the handlers below.
    PeerFailures& failures() { return m_failures; }

    // The collection's request handlers (see installCollectionRoutes).
    ScriptedResponse list() const;
    ScriptedResponse create(const RecordedRequest& request);
    ScriptedResponse update(const RecordedRequest& request);
    ScriptedResponse remove(const RecordedRequest& request);

private:
    PeerFailures m_failures;
    bool isTaken(const QString& heard, const QString& exceptId) const;

    QList<QJsonObject> m_entries;
    int m_limit = 0;
    int m_created = 0;
};
