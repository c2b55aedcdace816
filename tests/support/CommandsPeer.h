#pragma once

#include "PeerFailures.h"
#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>

class TestServer;

// The user's voice commands under /api/voice-commands/commands (bearer required): list, create,
// switch on or off, edit, delete, and POST /detect, which finds the first active command whose
// title occurs in the text (letter case ignored) and answers it with the matched text.
class CommandsPeer
{
public:
    static constexpr auto kPath = "/api/voice-commands/commands";

    // Registers the routes; the commands live as long as the routes.
    static std::shared_ptr<CommandsPeer> install(TestServer& server, const QJsonArray& commands);

    QList<QJsonObject> commands() const { return m_commands; }

    // Refusals scripted by the tests, answered before the handlers below.
    PeerFailures& failures() { return m_failures; }

    // The collection's request handlers (see installCollectionRoutes).
    ScriptedResponse list() const;
    ScriptedResponse create(const RecordedRequest& request);
    ScriptedResponse update(const RecordedRequest& request);
    ScriptedResponse remove(const RecordedRequest& request);

private:
    PeerFailures m_failures;
    ScriptedResponse detect(const RecordedRequest& request) const;

    QList<QJsonObject> m_commands;
    int m_created = 0;
};
