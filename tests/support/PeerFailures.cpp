/*
 * Keeps scripted failures in order and answers a request with the oldest one that matches it.
 */
#include "PeerFailures.h"

void PeerFailures::failNext(const QByteArray& method, const QString& pathPattern,
                            const ScriptedResponse& response, int times)
{
    m_failures.append({method, QRegularExpression(QStringLiteral("^%1$").arg(pathPattern)), response, times});
}

std::optional<ScriptedResponse> PeerFailures::take(const RecordedRequest& request)
{
    for (qsizetype i = 0; i < m_failures.size(); ++i) {
        Failure& failure = m_failures[i];
        if (failure.method != request.method || !failure.path.match(request.path).hasMatch()) {
            continue;
        }
        ScriptedResponse response = failure.response;
        // The count is lowered before it is tested, so a failure set with times 0 still answers
        // once.
        if (--failure.times <= 0) {
            m_failures.removeAt(i);
        }
        return response;
    }
    return std::nullopt;
}
