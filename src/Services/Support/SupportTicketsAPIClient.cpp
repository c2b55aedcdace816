#include "Services/Support/SupportTicketsAPIClient.h"

#include "Core/Base/LogCategory.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Support/SupportAttachmentUpload.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>

KESTRO_LOGGING_CATEGORY(lcSupportAPI, "SupportAPI")

namespace {

const QString kTickets = QStringLiteral("/api/support/tickets");
const QString kAttachments = QStringLiteral("/api/support/attachments");
const QString kSource = QStringLiteral("linux");

SupportError decodingFailure(const QString& detail)
{
    return SupportError::fromRest(RestError::decodingError(detail));
}

Result<SupportWireTicket, SupportError> wireTicket(const QJsonValue& value)
{
    if (!value.isObject()) {
        return makeError(decodingFailure(QStringLiteral("a ticket is not an object")));
    }
    auto decoded = SupportWireTicket::decode(value.toObject());
    if (!decoded) {
        return makeError(SupportError::fromRest(decoded.error()));
    }
    return *decoded;
}

bool isLoopback(const QUrl& url)
{
    return url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
}

} // namespace

SupportTicketsAPIClient::SupportTicketsAPIClient(RestClient rest, AccessTokenProvider getToken,
                                                 NameProvider myName, SupportDiagnostics diagnostics)
    : m_shared(std::make_shared<Shared>(
          Shared{std::move(rest), std::move(getToken), std::move(myName), std::move(diagnostics), {}}))
{}

Result<QJsonValue, SupportError> SupportTicketsAPIClient::unwrap(const QByteArray& body, bool dataRequired)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return makeError(decodingFailure(QStringLiteral("the answer is not a JSON object")));
    }
    const QJsonObject envelope = document.object();
    const QJsonValue error = envelope.value(QStringLiteral("error"));
    if (error.isObject()) {
        const QJsonObject fields = error.toObject();
        const QJsonValue code = fields.value(QStringLiteral("code"));
        const QJsonValue message = fields.value(QStringLiteral("message"));
        if (!code.isString() || !message.isString()) {
            return makeError(decodingFailure(QStringLiteral("the error has no code or message")));
        }
        return makeError(SupportError::api(code.toString(), message.toString()));
    }
    if (!error.isUndefined() && !error.isNull()) {
        return makeError(decodingFailure(QStringLiteral("the error is not an object")));
    }
    const QJsonValue data = envelope.value(QStringLiteral("data"));
    if (dataRequired && (data.isUndefined() || data.isNull())) {
        return makeError(decodingFailure(QStringLiteral("the answer holds no data")));
    }
    return data;
}

QCoro::Task<Result<QJsonValue, SupportError>>
SupportTicketsAPIClient::send(std::shared_ptr<Shared> shared, RestClient::Method method, QString path,
                              std::optional<QJsonObject> body, bool dataRequired)
{
    const QString address = shared->rest.baseURL() + path;
    const Result<QByteArray, RestError> answer =
        co_await shared->rest.sendWithTokenSource(shared->getToken, method, address, std::move(body));
    if (!answer) {
        if (answer.error().kind == RestError::Kind::badServerResponse) {
            qCWarning(lcSupportAPI).noquote()
                << RestClient::verb(method) << path << "→" << answer.error().status;
        }
        co_return makeError(SupportError::fromRest(answer.error()));
    }
    co_return unwrap(*answer, dataRequired);
}

QCoro::Task<QString> SupportTicketsAPIClient::nameOf(std::shared_ptr<Shared> shared)
{
    const std::optional<QString> name = shared->myName ? co_await shared->myName() : std::nullopt;
    co_return name.value_or(QString());
}

SupportWireTicket::FallbackDate SupportTicketsAPIClient::fallbackFor(const std::shared_ptr<Shared>& shared)
{
    std::weak_ptr<Shared> weak = shared;
    return [weak](const QString& key) -> QDateTime {
        const auto held = weak.lock();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (!held) {
            return now;
        }
        return *held->firstSeen.insert(key, held->firstSeen.value(key, now));
    };
}

QString SupportTicketsAPIClient::ticketPath(int ticketID, const QString& suffix)
{
    return kTickets + QLatin1Char('/') + QString::number(ticketID) + suffix;
}

QCoro::Task<Result<SupportTicket, SupportError>>
SupportTicketsAPIClient::ticketCall(std::shared_ptr<Shared> shared, RestClient::Method method, QString path,
                                    std::optional<QJsonObject> body)
{
    const Result<QJsonValue, SupportError> data =
        co_await send(shared, method, std::move(path), std::move(body), true);
    if (!data) {
        co_return makeError(data.error());
    }
    const Result<SupportWireTicket, SupportError> wire = wireTicket(*data);
    if (!wire) {
        co_return makeError(wire.error());
    }
    const QString name = co_await nameOf(shared);
    co_return wire->model(name, fallbackFor(shared));
}

QCoro::Task<Result<QList<SupportTicket>, SupportError>> SupportTicketsAPIClient::tickets()
{
    std::shared_ptr<Shared> shared = m_shared;
    const Result<QJsonValue, SupportError> data =
        co_await send(shared, RestClient::Method::get, kTickets, std::nullopt, true);
    if (!data) {
        co_return makeError(data.error());
    }
    if (!data->isArray()) {
        co_return makeError(decodingFailure(QStringLiteral("the tickets are not a list")));
    }
    QList<SupportWireTicket> wires;
    for (const QJsonValue& element : data->toArray()) {
        const Result<SupportWireTicket, SupportError> wire = wireTicket(element);
        if (!wire) {
            co_return makeError(wire.error());
        }
        wires.append(*wire);
    }
    const QString name = co_await nameOf(shared);
    const SupportWireTicket::FallbackDate fallback = fallbackFor(shared);
    QList<SupportTicket> tickets;
    for (const SupportWireTicket& wire : wires) {
        tickets.append(wire.model(name, fallback));
    }
    co_return tickets;
}

QCoro::Task<Result<QString, SupportError>> SupportTicketsAPIClient::upload(QString path, QString kind)
{
    std::shared_ptr<Shared> shared = m_shared;
    co_return co_await uploadWith(std::move(shared), std::move(path), std::move(kind));
}

QCoro::Task<Result<QString, SupportError>> SupportTicketsAPIClient::uploadWith(std::shared_ptr<Shared> shared,
                                                                               QString path, QString kind)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        co_return makeError(SupportError::file(QStringLiteral("the file cannot be read")));
    }
    const QString contentType = QMimeDatabase().mimeTypeForFile(info).name();
    QJsonObject registration{{QStringLiteral("file_name"), info.fileName()},
                             {QStringLiteral("content_type"), contentType},
                             {QStringLiteral("size_bytes"), std::max<qint64>(info.size(), 1)},
                             {QStringLiteral("kind"), kind}};
    const Result<QJsonValue, SupportError> data =
        co_await send(shared, RestClient::Method::post, kAttachments, std::move(registration), true);
    if (!data) {
        co_return makeError(data.error());
    }
    const QJsonObject created = data->toObject();
    const QJsonValue id = created.value(QStringLiteral("id"));
    const QJsonValue uploadURL = created.value(QStringLiteral("upload_url"));
    if (!id.isString() || !uploadURL.isString()) {
        co_return makeError(decodingFailure(QStringLiteral("the attachment has no id or upload address")));
    }
    const std::optional<QUrl> target =
        SupportAttachmentUpload::target(uploadURL.toString(), isLoopback(QUrl(shared->rest.baseURL())));
    StorageTransfer* storage = shared->rest.storage();
    if (!target || !storage) {
        co_return makeError(SupportError::uploadFailed());
    }
    const int status = co_await SupportAttachmentUpload::put(*storage, *target, contentType, path);
    if (status < 200 || status > 299) {
        qCWarning(lcSupportAPI) << "attachment upload failed:" << status;
        co_return makeError(SupportError::uploadFailed());
    }
    co_return id.toString();
}

QCoro::Task<Result<SupportTicket, SupportError>> SupportTicketsAPIClient::create(NewTicketDraft draft)
{
    std::shared_ptr<Shared> shared = m_shared;
    co_return co_await createWith(std::move(shared), std::move(draft));
}

QCoro::Task<Result<SupportTicket, SupportError>>
SupportTicketsAPIClient::createWith(std::shared_ptr<Shared> shared, NewTicketDraft draft)
{
    QJsonArray attachmentIDs;
    if (draft.attachDiagnostics) {
        const Result<QString, QString> file = shared->diagnostics.collect();
        if (!file) {
            qCWarning(lcSupportAPI).noquote() << "diagnostics skipped:" << file.error();
        } else {
            const Result<QString, SupportError> id =
                co_await uploadWith(shared, *file, QStringLiteral("diagnostics"));
            if (id) {
                attachmentIDs.append(*id);
                QFile::remove(*file);
            } else {
                qCWarning(lcSupportAPI).noquote() << "diagnostics skipped:" << id.error().text();
            }
        }
    }
    QJsonObject body{{QStringLiteral("category"), SupportWireTicket::codeFor(draft.category)},
                     {QStringLiteral("subject"), draft.subject},
                     {QStringLiteral("text"), draft.details},
                     {QStringLiteral("attachment_ids"), attachmentIDs},
                     {QStringLiteral("source"), kSource},
                     {QStringLiteral("client_info"), SupportDiagnostics::clientInfo().toJson()}};
    co_return co_await ticketCall(shared, RestClient::Method::post, kTickets, std::move(body));
}

QCoro::Task<Result<SupportTicket, SupportError>>
SupportTicketsAPIClient::reply(int ticketID, QString text, std::optional<QString> attachment)
{
    std::shared_ptr<Shared> shared = m_shared;
    co_return co_await replyWith(std::move(shared), ticketID, std::move(text), std::move(attachment));
}

QCoro::Task<Result<SupportTicket, SupportError>>
SupportTicketsAPIClient::replyWith(std::shared_ptr<Shared> shared, int ticketID, QString text,
                                   std::optional<QString> attachment)
{
    QJsonArray attachmentIDs;
    if (attachment) {
        const Result<QString, SupportError> id =
            co_await uploadWith(shared, *attachment, QStringLiteral("file"));
        if (!id) {
            co_return makeError(id.error());
        }
        attachmentIDs.append(*id);
    }
    QJsonObject body{{QStringLiteral("text"), text}, {QStringLiteral("attachment_ids"), attachmentIDs}};
    co_return co_await ticketCall(shared, RestClient::Method::post,
                                  ticketPath(ticketID, QStringLiteral("/messages")), std::move(body));
}

QCoro::Task<Result<SupportTicket, SupportError>> SupportTicketsAPIClient::setClosed(int ticketID, bool closed)
{
    std::shared_ptr<Shared> shared = m_shared;
    const QString path =
        ticketPath(ticketID, closed ? QStringLiteral("/resolve") : QStringLiteral("/reopen"));
    co_return co_await ticketCall(shared, RestClient::Method::post, path, std::nullopt);
}

QCoro::Task<Result<void, SupportError>> SupportTicketsAPIClient::markRead(int ticketID)
{
    std::shared_ptr<Shared> shared = m_shared;
    const QString path = ticketPath(ticketID, QStringLiteral("/read"));
    const Result<QJsonValue, SupportError> data =
        co_await send(shared, RestClient::Method::post, path, std::nullopt, false);
    if (!data) {
        co_return makeError(data.error());
    }
    co_return Result<void, SupportError>{};
}
