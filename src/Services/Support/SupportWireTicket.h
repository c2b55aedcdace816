#pragma once

#include "Core/Base/Result.h"
#include "Models/Support/SupportTicket.h"
#include "Services/Network/RestError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A ticket as the support service sends it, read strictly (one bad member fails the record, one
// bad record the list), and its mapping into the application's ticket.
struct SupportWireTicket
{
    struct Attachment
    {
        QString id;
        QString kind;
        QString fileName;
        qint64 sizeBytes = 0;
        std::optional<QString> url;
    };

    struct Message
    {
        QString id;
        QString authorType;
        std::optional<QString> authorName;
        QString text;
        std::optional<QString> createdAt;
        QList<Attachment> attachments;
    };

    qint64 number = 0;
    QString category;
    QString subject;
    QString status;
    bool hasUnread = false;
    std::optional<QString> createdAt;
    std::optional<QString> lastMessageAt;
    QList<Message> messages;

    // The date a record without a readable one of its own keeps: asked with "ticket:<n>" or
    // "message:<id>", it answers the same instant for the same key every time.
    using FallbackDate = std::function<QDateTime(const QString& key)>;

    static Result<SupportWireTicket, RestError> decode(const QJsonObject& object);

    SupportTicket model(const QString& myName, const FallbackDate& fallback) const;

    // The five categories: title and the code sent for it.
    static QList<std::pair<QString, QString>> categoryCodes();
    // "question" for a title outside the five; "Вопрос" for an unknown code.
    static QString codeFor(const QString& title);
    static QString titleFor(const QString& code);

    // An RFC 3339 date-time, with or without fractional seconds.
    static std::optional<QDateTime> parseDate(const QString& text);
    // The first letters of the first two words (split at plain spaces), upper-cased; "?" without.
    static QString initials(const QString& name);
    // Attachment links open only as https, plain http only to this machine.
    static std::optional<QUrl> attachmentURL(const QString& text);
};
