#pragma once

#include "Models/TextTransform/AgentResult.h"
#include "Models/TextTransform/TextTransformRequest.h"
#include "Services/Network/RestClient.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The client of POST "/api/text/transform": turns a finished dictation (or the selection it was
// spoken over) into its final text and the action to take with it. It never fails towards its
// caller: every failure, and every call with nothing worth sending, yields a paste of the
// selection when one was captured, otherwise of the dictated text.
class AgentService : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kPath = "/api/text/transform";
    static constexpr int kTimeoutMs = 15000;

    using Request = TextTransformRequest;

    explicit AgentService(RestClient rest, QObject* parent = nullptr);

    QCoro::Task<AgentResult> transform(Request request);

    // The JSON body sent for a request.
    static QJsonObject body(const Request& request);
    // The local answer for a request: a paste of the selection when it is not empty (untrimmed),
    // otherwise of the text.
    static AgentResult fallback(const Request& request);
    // The result in a 2xx answer's "data", or none when the answer is not JSON, has no "data" or
    // does not decode (logged).
    static std::optional<AgentResult> decodeAnswer(const QByteArray& body);

private:
    static bool isWorthSending(const Request& request);

    RestClient m_rest;
};
