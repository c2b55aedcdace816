#pragma once

#include "Core/Base/Result.h"
#include "Services/Network/RestError.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A meeting as the meeting service sends it, read strictly: a required member must be present,
// not null and of its own JSON type, an optional one may be missing or null (both read as
// absent), nothing is converted, and one bad element fails the whole meeting. Defaults belong to
// the mapping, never to the reading.
struct SecretaryMeetingRecord
{
    struct SummaryPoint
    {
        QString text;
        std::optional<qint64> startS;
    };
    struct ProtocolItem
    {
        QString title;
        std::optional<qint64> startS;
        std::optional<QString> context;
        std::optional<QString> actions;
        std::optional<QString> responsible;
        std::optional<QString> deadline;
    };
    struct Chapter
    {
        qint64 startS = 0;
        QString title;
    };
    struct Summary
    {
        QString summaryText;
        std::optional<QStringList> decisions;
        std::optional<QStringList> openQuestions;
        std::optional<QStringList> keyPoints;
        std::optional<QList<Chapter>> chapters;
        std::optional<QStringList> keywords;
        std::optional<QList<SummaryPoint>> summaryPoints;
        std::optional<QList<ProtocolItem>> protocolItems;
    };
    struct Task
    {
        QString id;
        QString title;
        std::optional<QString> assigneeHint;
        std::optional<QString> dueHint;
        bool isDone = false;
    };
    struct Speaker
    {
        QString id;
        QString label;
        std::optional<QString> displayName;
        qint64 sortOrder = 0;
    };
    struct Segment
    {
        std::optional<QString> speakerId;
        qint64 startMs = 0;
        qint64 endMs = 0;
        QString text;
    };

    QString publicRef;
    std::optional<QString> title;
    QString status;
    std::optional<qint64> durationSeconds;
    std::optional<QString> errorMessage;
    std::optional<bool> reportStale;
    std::optional<QString> shareUrl;
    std::optional<bool> readOnly;
    std::optional<QString> sharedBy;
    std::optional<QString> startedAt;
    QString createdAt;
    std::optional<Summary> summary;
    QList<Task> actionItems;
    std::optional<QString> notes;
    std::optional<QString> liveTranscript;
    QList<Speaker> speakers;
    QList<Segment> segments;

    static Result<SecretaryMeetingRecord, RestError> decode(const QJsonValue& value);
    // A row of the own or the shared list: only its public_ref is read.
    static Result<QList<QString>, RestError> decodeList(const QJsonValue& value);
};
