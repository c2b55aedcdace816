#pragma once

#include "PeerFailures.h"
#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>

class TestServer;

// The user's per-application style groups under /api/voice-commands/app-styles (bearer
// required). A new group gets an empty prompt, is enabled and has no applications; an update
// needs name, prompt and is_enabled and takes "apps" only for an ordinary group; the catch-all
// group cannot be deleted (409).
class AppStylesPeer
{
public:
    static constexpr auto kPath = "/api/voice-commands/app-styles";

    static std::shared_ptr<AppStylesPeer> install(TestServer& server, const QJsonArray& groups);

    QList<QJsonObject> groups() const { return m_groups; }

    // Refusals scripted by the tests, answered before the handlers below.
    PeerFailures& failures() { return m_failures; }

    // The collection's request handlers (see installCollectionRoutes).
    ScriptedResponse list() const;
    ScriptedResponse create(const RecordedRequest& request);
    ScriptedResponse update(const RecordedRequest& request);
    ScriptedResponse remove(const RecordedRequest& request);

private:
    PeerFailures m_failures;
    QList<QJsonObject> m_groups;
    int m_created = 0;
};
