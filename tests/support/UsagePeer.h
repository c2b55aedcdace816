#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class TestServer;

// The application server's usage endpoints, all behind a bearer token the test server accepts
// and all answering in the {"data": ...} envelope:
//   GET /api/usage/me                                   the summary object
//   GET /api/usage/me/sessions?page=<n>&page_size=<n>   one page of the sessions, newest first
//   GET /api/usage/me/daily?month=yyyy-MM               that month's daily points in day order
// A page or month of the wrong form answers 400 {"error": ...}. The peer lives as long as the
// server it is created on (its parent).
class UsagePeer : public QObject
{
    Q_OBJECT

public:
    explicit UsagePeer(TestServer& server);

    void setSummary(const QJsonObject& summary) { m_summary = summary; }
    void setSessions(const QJsonArray& newestFirst) { m_sessions = newestFirst; }
    void setDailyPoints(const QJsonArray& points) { m_dailyPoints = points; }

private:
    ScriptedResponse summary() const;
    ScriptedResponse sessions(const RecordedRequest& request) const;
    ScriptedResponse daily(const RecordedRequest& request) const;

    QJsonObject m_summary;
    QJsonArray m_sessions;
    QJsonArray m_dailyPoints;
};
