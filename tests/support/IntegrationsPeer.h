#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>

#include <memory>

class TestServer;

// The integrations under /api/voice-commands/integrations (bearer required): GET /catalog gives
// the catalogue, GET the user's integrations (those ever switched on), and PUT /<name>/enable,
// /<name>/disable and /<name>/config change one, answering the user's record. A name the
// catalogue does not hold gives 404; a settings body without a "config" object 400. Each kind
// of request can be told to answer its next request otherwise (a server error, a cut
// connection) or to hold its next answer back for a while; a held answer is made when the
// request arrives, so it shows the state of that moment.
class IntegrationsPeer
{
public:
    static constexpr auto kPath = "/api/voice-commands/integrations";

    enum class Operation
    {
        catalog,
        list,
        enable,
        disable,
        config
    };

    static std::shared_ptr<IntegrationsPeer> install(TestServer& server, const QJsonArray& catalog,
                                                     const QJsonArray& userIntegrations);

    QList<QJsonObject> userIntegrations() const { return m_user; }
    void setCatalog(const QJsonArray& catalog);

    // The next request of the operation gets this answer and changes nothing.
    void answerNext(Operation operation, const ScriptedResponse& answer);
    // The next answer of the operation is sent this much later.
    void delayNext(Operation operation, int milliseconds);

private:
    ScriptedResponse answer(Operation operation, const std::function<ScriptedResponse()>& make);
    ScriptedResponse catalog() const;
    ScriptedResponse list() const;
    ScriptedResponse put(const RecordedRequest& request);
    ScriptedResponse change(const RecordedRequest& request, const QString& name, const QString& action);
    QJsonObject& userRecord(const QJsonObject& entry);

    QList<QJsonObject> m_catalog;
    QList<QJsonObject> m_user;
    QHash<Operation, ScriptedResponse> m_nextAnswers;
    QHash<Operation, int> m_nextDelays;
};
