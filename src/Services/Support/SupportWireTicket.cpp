#include "Services/Support/SupportWireTicket.h"

#include "Core/Base/GraphemeCount.h"
#include "Services/Network/JsonReader.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

Result<SupportWireTicket::Attachment, RestError> decodeAttachment(const QJsonObject& object)
{
    JsonReader reader(object);
    SupportWireTicket::Attachment attachment{
        reader.string(QStringLiteral("id")), reader.string(QStringLiteral("kind")),
        reader.string(QStringLiteral("file_name")), reader.int64(QStringLiteral("size_bytes")),
        reader.optionalString(QStringLiteral("url"))};
    return JsonReader::judged(reader, std::move(attachment));
}

Result<SupportWireTicket::Message, RestError> decodeMessage(const QJsonObject& object)
{
    JsonReader reader(object);
    SupportWireTicket::Message message;
    message.id = reader.string(QStringLiteral("id"));
    message.authorType = reader.string(QStringLiteral("author_type"));
    message.authorName = reader.optionalString(QStringLiteral("author_name"));
    message.text = reader.string(QStringLiteral("text"));
    message.createdAt = reader.optionalString(QStringLiteral("created_at"));
    message.attachments =
        reader.list<SupportWireTicket::Attachment>(QStringLiteral("attachments"), decodeAttachment);
    return JsonReader::judged(reader, std::move(message));
}

bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

Result<SupportWireTicket, RestError> SupportWireTicket::decode(const QJsonObject& object)
{
    JsonReader reader(object);
    SupportWireTicket ticket;
    ticket.number = reader.int64(QStringLiteral("number"));
    ticket.category = reader.string(QStringLiteral("category"));
    ticket.subject = reader.string(QStringLiteral("subject"));
    ticket.status = reader.string(QStringLiteral("status"));
    ticket.hasUnread = reader.boolean(QStringLiteral("has_unread"));
    ticket.createdAt = reader.optionalString(QStringLiteral("created_at"));
    ticket.lastMessageAt = reader.optionalString(QStringLiteral("last_message_at"));
    ticket.messages = reader.list<Message>(QStringLiteral("messages"), decodeMessage);
    if (!reader.failed() && (ticket.number < INT_MIN || ticket.number > INT_MAX)) {
        return makeError(RestError::decodingError(QStringLiteral("ticket number out of range")));
    }
    return JsonReader::judged(reader, std::move(ticket));
}

QList<std::pair<QString, QString>> SupportWireTicket::categoryCodes()
{
    return {{QStringLiteral(QT_TRANSLATE_NOOP("SupportWireTicket", "Ошибка")), QStringLiteral("bug")},
            {QStringLiteral(QT_TRANSLATE_NOOP("SupportWireTicket", "Распознавание")),
             QStringLiteral("recognition")},
            {QStringLiteral(QT_TRANSLATE_NOOP("SupportWireTicket", "Оплата")), QStringLiteral("billing")},
            {QStringLiteral(QT_TRANSLATE_NOOP("SupportWireTicket", "Вопрос")), QStringLiteral("question")},
            {QStringLiteral(QT_TRANSLATE_NOOP("SupportWireTicket", "Идея")), QStringLiteral("idea")}};
}

QString SupportWireTicket::codeFor(const QString& title)
{
    for (const auto& [known, code] : categoryCodes()) {
        if (known == title) {
            return code;
        }
    }
    return QStringLiteral("question");
}

QString SupportWireTicket::titleFor(const QString& code)
{
    for (const auto& [title, known] : categoryCodes()) {
        if (known == code) {
            return title;
        }
    }
    return QStringLiteral("Вопрос");
}

std::optional<QDateTime> SupportWireTicket::parseDate(const QString& text)
{
    static const QRegularExpression rfc3339(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!rfc3339.match(text).hasMatch()) {
        return std::nullopt;
    }
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    return parsed.isValid() ? std::optional<QDateTime>(parsed) : std::nullopt;
}

QString SupportWireTicket::initials(const QString& name)
{
    QString result;
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words.mid(0, 2)) {
        result += leftGraphemes(word, 1).toUpper();
    }
    return result.isEmpty() ? QStringLiteral("?") : result;
}

std::optional<QUrl> SupportWireTicket::attachmentURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    if (url.scheme() == QLatin1String("https")) {
        return url;
    }
    if (url.scheme() == QLatin1String("http") && isLoopbackHost(url.host())) {
        return url;
    }
    return std::nullopt;
}

SupportTicket SupportWireTicket::model(const QString& myName, const FallbackDate& fallback) const
{
    SupportTicket ticket;
    ticket.id = int(number);
    ticket.subject = subject;
    ticket.category = titleFor(category);
    ticket.isClosed = status == QLatin1String("resolved");
    ticket.status = status == QLatin1String("answered") ? SupportTicket::Status::waitingForYou
                    : ticket.isClosed                   ? SupportTicket::Status::resolved
                                                        : SupportTicket::Status::inProgress;
    const std::optional<QDateTime> created = createdAt ? parseDate(*createdAt) : std::nullopt;
    ticket.createdAt = created ? *created : fallback(QStringLiteral("ticket:%1").arg(number));
    const std::optional<QDateTime> updated = lastMessageAt ? parseDate(*lastMessageAt) : std::nullopt;
    ticket.updatedAt = updated ? *updated : ticket.createdAt;
    ticket.hasUnread = hasUnread;
    for (const Message& wire : messages) {
        TicketMessage message;
        message.id = wire.id;
        message.fromSupport = wire.authorType == QLatin1String("agent");
        if (message.fromSupport) {
            message.author = wire.authorName ? *wire.authorName
                                             : QCoreApplication::translate("SupportWireTicket", "Поддержка");
        } else {
            message.author =
                myName.isEmpty() ? QCoreApplication::translate("SupportWireTicket", "Вы") : myName;
        }
        message.initials = initials(message.author);
        const std::optional<QDateTime> date = wire.createdAt ? parseDate(*wire.createdAt) : std::nullopt;
        message.date = date ? *date : ticket.createdAt;
        message.text = wire.text;
        for (const Attachment& attachment : wire.attachments) {
            message.attachments.append(
                TicketAttachment{attachment.id, attachment.fileName, attachment.sizeBytes,
                                 attachment.url ? attachmentURL(*attachment.url) : std::nullopt,
                                 attachment.kind == QLatin1String("diagnostics")});
        }
        ticket.messages.append(message);
    }
    return ticket;
}
