#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>

class TestServer;

// The integrations under /api/voice-commands/integrations (bearer required): GET /catalog gives
// the catalogue, GET the user's integrations (those ever switched on), and PUT /<name>/enable,
// /<name>/disable and /<name>/config change one, answering the user's record. A name the
// catalogue does not hold gives 404; a settings body without a "config" object 400.
class IntegrationsPeer
{
public:
    static constexpr auto kPath = "/api/voice-commands/integrations";

    static std::shared_ptr<IntegrationsPeer> install(TestServer& server, const QJsonArray& catalog,
                                                     const QJsonArray& userIntegrations);

    QList<QJsonObject> userIntegrations() const { return m_user; }

private:
    ScriptedResponse catalog() const;
    ScriptedResponse list() const;
    ScriptedResponse change(const RecordedRequest& request);
    QJsonObject& userRecord(const QJsonObject& entry);

    QList<QJsonObject> m_catalog;
    QList<QJsonObject> m_user;
};
