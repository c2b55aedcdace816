#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <memory>

class TestServer;

// The meeting service ("secretary") and its pre-signed storage, in memory.
//
// API (bearer required, answers in the envelope {"data": ...} or {"error": {code, message}}):
//   /api/capture/recordings[?limit], /api/capture/recordings/<ref>[/action-items/<id>|/share-link|/audio],
//   (share-link: POST creates the link "<base>/s/<ref, percent-encoded>", DELETE revokes it),
//   /api/capture/shared[/<token>], /api/recording-processor/meetings[/<ref>/process|/ask|/parts
//   |/parts/<id>/urls|/parts/<id>/complete], /api/recording-processor/meetings/ask.
// Storage (open, the address's query is its signature): PUT /storage/<part>/<piece>?sig=...,
// answered 200 with an ETag; a piece must come with the right signature. GET of a complete
// part's first piece address answers the whole part (its playback address).
//
// A part of at most singleLimit bytes is registered in "single" mode, a larger one in
// "multipart" mode with pieceSize; completing a part checks that storage holds every piece
// the completion names, in order, each once, and that they add up to the registered size.
// A second completion of a complete part answers the code "ALREADY_UPLOADED".
//
// Any request can be scripted to fail: the next `times` requests whose method and path (the
// query left out) match answer the scripted response instead (an HTTP error, a cut connection,
// a slow answer), after `after` matching requests were served normally.
class SecretaryPeer
{
public:
    static constexpr auto kStoragePrefix = "/storage/";

    struct Part
    {
        QString ref;
        QString kind;
        QJsonObject registration;
        qint64 size = 0;
        qint64 pieceSize = 0;            // 0: single mode
        QMap<qint64, QByteArray> pieces; // piece number -> bytes received (or their digest)
        QMap<qint64, QByteArray> etags;
        bool complete = false;
    };

    static std::shared_ptr<SecretaryPeer> install(TestServer& server);

    // A meeting record as the server sends it; own meetings are listed by /recordings, shared
    // ones by /shared. The reference is the record's public_ref.
    void addMeeting(const QJsonObject& record, bool shared = false);
    QJsonObject meeting(const QString& ref) const { return m_meetings.value(ref); }
    bool hasMeeting(const QString& ref) const { return m_meetings.contains(ref); }
    void removeMeeting(const QString& ref);
    // A share token that adds the meeting to the shared list.
    void addShareToken(const QString& token, const QString& ref) { m_shareTokens.insert(token, ref); }

    void setSingleLimit(qint64 bytes) { m_singleLimit = bytes; }
    void setPieceSize(qint64 bytes) { m_pieceSize = bytes; }
    // A URL answer offers at most this many of the pieces asked for (-1: all).
    void setPiecesPerAnswer(int pieces) { m_piecesPerAnswer = pieces; }
    // Storage keeps only a digest of each piece (for long uploads).
    void keepDigestsOnly(bool digests) { m_digestsOnly = digests; }
    // The statuses the meeting takes after a processing request, one per later read; the last
    // one stays.
    void setStatusesAfterProcessing(QStringList statuses) { m_statusesAfterProcessing = std::move(statuses); }
    // Fields a meeting's record takes once processing has reached its last status (its report).
    void setReportAfterProcessing(QJsonObject fields) { m_reportAfterProcessing = std::move(fields); }

    void failNext(const QByteArray& method, const QString& pathPattern, const ScriptedResponse& response,
                  int times = 1, int after = 0);
    void clearFailures() { m_failures.clear(); }
    // The request with this ordinal (counted from 0 over every request the peer handles) answers
    // the scripted response instead.
    void failRequest(int ordinal, const ScriptedResponse& response)
    {
        m_failingOrdinal = ordinal;
        m_ordinalResponse = response;
    }
    int handled() const { return m_handled; }

    // The server loses every part not yet complete, as across a restart or when unfinished
    // parts expire: their addresses and their completion answer 404 from then on.
    void forgetUnfinishedParts();
    QList<Part> parts() const { return m_parts.values(); }
    QStringList partIDs() const { return m_parts.keys(); }
    Part part(const QString& id) const { return m_parts.value(id); }
    // The bytes storage holds for a complete part, pieces joined in order.
    QByteArray storedBytes(const QString& partID) const;
    int created() const { return m_created; }

    // The handler of every route.
    ScriptedResponse handle(const RecordedRequest& request);

private:
    struct Failure
    {
        QByteArray method;
        QRegularExpression path;
        ScriptedResponse response;
        int times = 1;
        int after = 0;
    };

    std::optional<ScriptedResponse> scriptedFailure(const RecordedRequest& request);
    ScriptedResponse route(const RecordedRequest& request);
    ScriptedResponse recordings(const RecordedRequest& request, const QStringList& segments);
    ScriptedResponse processor(const RecordedRequest& request, const QStringList& segments);
    ScriptedResponse parts(const RecordedRequest& request, const QString& ref, const QStringList& rest);
    ScriptedResponse registerPart(const RecordedRequest& request, const QString& ref);
    ScriptedResponse partUrls(const RecordedRequest& request, const QString& partID);
    ScriptedResponse completePart(const RecordedRequest& request, const QString& partID);
    ScriptedResponse store(const RecordedRequest& request);
    ScriptedResponse fetch(const QString& partID) const;
    QJsonObject readMeeting(const QString& ref);
    QJsonObject playback(const QString& ref) const;
    QString storageUrl(const QString& partID, qint64 piece) const;
    static QString signature(const QString& partID, qint64 piece);

    // Read at each answer: a server started on port 0 knows its port only once it listens.
    const TestServer* m_server = nullptr;
    QMap<QString, QJsonObject> m_meetings;
    QStringList m_own;
    QStringList m_shared;
    QHash<QString, QString> m_shareTokens;
    QHash<QString, QStringList> m_pendingStatuses;
    QJsonObject m_reportAfterProcessing;
    QStringList m_statusesAfterProcessing{QStringLiteral("processing")};
    QMap<QString, Part> m_parts;
    QList<Failure> m_failures;
    qint64 m_singleLimit = 1024;
    qint64 m_pieceSize = 1024;
    bool m_digestsOnly = false;
    int m_piecesPerAnswer = -1;
    int m_created = 0;
    int m_handled = 0;
    int m_failingOrdinal = -1;
    ScriptedResponse m_ordinalResponse;
    int m_nextPart = 0;
};
