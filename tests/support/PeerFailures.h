#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

// Scripted refusals of a collection peer: the next `times` requests with this method whose path
// matches the pattern (whole path, regular expression) are answered with the response instead of
// being handled.
class PeerFailures
{
public:
    void failNext(const QByteArray& method, const QString& pathPattern, const ScriptedResponse& response,
                  int times = 1);
    void clear() { m_failures.clear(); }
    // The scripted answer for this request, counted as used; none when the request is handled.
    std::optional<ScriptedResponse> take(const RecordedRequest& request);

private:
    struct Failure
    {
        QByteArray method;
        QRegularExpression path;
        ScriptedResponse response;
        int times = 1;
    };

    QList<Failure> m_failures;
};
