#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <memory>
#include <optional>

class TestServer;

// The support desk and its pre-signed attachment storage, in memory.
//
// API (bearer required; answers in the envelope {"data": ...} or, for the service's refusals,
// 200 with {"data": null, "error": {code, message}}):
//   GET  /api/support/tickets                    the tickets, newest first
//   POST /api/support/tickets                    {category, subject, text, attachment_ids, source,
//                                                client_info}: a new ticket; "TOO_MANY" after the
//                                                daily limit
//   POST /api/support/tickets/<n>/messages       {text, attachment_ids}: "CLOSED" on a closed ticket
//   POST /api/support/tickets/<n>/resolve|reopen the ticket after the change
//   POST /api/support/tickets/<n>/read           data null
//   POST /api/support/attachments                {file_name, content_type, size_bytes, kind}:
//                                                {id, upload_url}; "TOO_LARGE" above 20 MiB
// Storage (open; the query is the signature): PUT /support-storage/<id>?sig=<sig>, 200; a wrong
// signature answers 403. A ticket or message may only name attachments whose bytes arrived.
// Missing or malformed members answer 400.
//
// Any request can be scripted to fail: the next `times` requests whose method and path (query
// left out) match answer the scripted response instead.
class SupportPeer
{
public:
    static constexpr auto kStoragePrefix = "/support-storage/";
    static constexpr qint64 kMaxAttachmentBytes = 20 * 1024 * 1024;

    struct Attachment
    {
        QJsonObject registration;
        QString signature;
        std::optional<QByteArray> bytes;
        QByteArray contentType;
        QByteArray authorization;
    };

    static std::shared_ptr<SupportPeer> install(TestServer& server);

    // A ticket record as the service sends it; its "number" must be new.
    void addTicket(const QJsonObject& ticket);
    QJsonObject ticket(qint64 number) const;
    QList<QJsonObject> tickets() const { return m_tickets; }
    Attachment attachment(const QString& id) const { return m_attachments.value(id); }
    QStringList attachmentIDs() const { return m_attachments.keys(); }

    // Tickets a day before "TOO_MANY".
    void setDailyLimit(int tickets) { m_dailyLimit = tickets; }
    // The upload address the next registrations answer instead of the storage's own.
    void setUploadURL(std::optional<QString> url) { m_uploadURL = std::move(url); }
    // The name support messages carry.
    void setAgentName(std::optional<QString> name) { m_agentName = std::move(name); }

    void failNext(const QByteArray& method, const QString& pathPattern, const ScriptedResponse& response,
                  int times = 1);

    static ScriptedResponse refusal(const QString& code, const QString& message);

private:
    struct Failure
    {
        QByteArray method;
        QRegularExpression path;
        ScriptedResponse response;
        int times;
    };

    ScriptedResponse handle(const RecordedRequest& request);
    ScriptedResponse create(const RecordedRequest& request);
    ScriptedResponse onTicket(const RecordedRequest& request);
    ScriptedResponse registerAttachment(const RecordedRequest& request);
    ScriptedResponse store(const RecordedRequest& request);
    std::optional<QJsonArray> uploadedAttachments(const QJsonValue& ids) const;
    QJsonObject message(const QString& authorType, const QString& text, const QJsonArray& attachments);
    std::optional<ScriptedResponse> scriptedFailure(const RecordedRequest& request);
    qsizetype indexOf(qint64 number) const;

    // Its addresses are read when answering: the peer may be installed before the server listens.
    const TestServer* m_server = nullptr;
    QList<QJsonObject> m_tickets;
    QHash<QString, Attachment> m_attachments;
    QList<Failure> m_failures;
    int m_dailyLimit = 100;
    int m_created = 0;
    qint64 m_nextNumber = 1000;
    int m_nextID = 1;
    std::optional<QString> m_uploadURL;
    std::optional<QString> m_agentName = QStringLiteral("Анна");
};
