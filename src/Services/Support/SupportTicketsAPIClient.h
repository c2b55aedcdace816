#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/Network/RestClient.h"
#include "Services/Support/SupportDiagnostics.h"
#include "Services/Support/SupportTicketsProviding.h"
#include "Services/Support/SupportWireTicket.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The support service's client. Every request goes to the API base followed by its path, asks the
// token source once (no token: nothing is sent), carries the bearer token, and counts only
// 200..299 as success; a success answer is the {"data", "error"} envelope, whose error is looked
// at before its data. Attachments are registered with the service and then PUT, without the
// token, to the pre-signed address it answers. A new ticket may carry the diagnostics file.
// Operations copy what they need before their first wait, so the client may go away meanwhile.
class SupportTicketsAPIClient : public SupportTicketsProviding
{
public:
    using NameProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    SupportTicketsAPIClient(RestClient rest, AccessTokenProvider getToken, NameProvider myName,
                            SupportDiagnostics diagnostics);

    QCoro::Task<Result<QList<SupportTicket>, SupportError>> tickets() override;
    QCoro::Task<Result<SupportTicket, SupportError>> create(NewTicketDraft draft) override;
    QCoro::Task<Result<SupportTicket, SupportError>> reply(int ticketID, QString text,
                                                           std::optional<QString> attachment) override;
    QCoro::Task<Result<SupportTicket, SupportError>> setClosed(int ticketID, bool closed) override;
    QCoro::Task<Result<void, SupportError>> markRead(int ticketID) override;

    // Registers the file ("file" or "diagnostics") and uploads it; answers its identifier.
    QCoro::Task<Result<QString, SupportError>> upload(QString path, QString kind);

    // The envelope's data, or the service's refusal; an Empty answer accepts a missing data.
    static Result<QJsonValue, SupportError> unwrap(const QByteArray& body, bool dataRequired);

private:
    struct Shared
    {
        RestClient rest;
        AccessTokenProvider getToken;
        NameProvider myName;
        SupportDiagnostics diagnostics;
        // The instants records without a date of their own keep, by record.
        QHash<QString, QDateTime> firstSeen;
    };

    static QCoro::Task<Result<QJsonValue, SupportError>> send(std::shared_ptr<Shared> shared,
                                                              RestClient::Method method, QString path,
                                                              std::optional<QJsonObject> body,
                                                              bool dataRequired);
    static QCoro::Task<Result<SupportTicket, SupportError>> ticketCall(std::shared_ptr<Shared> shared,
                                                                       RestClient::Method method,
                                                                       QString path,
                                                                       std::optional<QJsonObject> body);
    static QCoro::Task<Result<QString, SupportError>> uploadWith(std::shared_ptr<Shared> shared, QString path,
                                                                 QString kind);
    static QCoro::Task<Result<SupportTicket, SupportError>> createWith(std::shared_ptr<Shared> shared,
                                                                       NewTicketDraft draft);
    static QCoro::Task<Result<SupportTicket, SupportError>>
    replyWith(std::shared_ptr<Shared> shared, int ticketID, QString text, std::optional<QString> attachment);
    static QCoro::Task<QString> nameOf(std::shared_ptr<Shared> shared);
    static SupportWireTicket::FallbackDate fallbackFor(const std::shared_ptr<Shared>& shared);
    static QString ticketPath(int ticketID, const QString& suffix);

    std::shared_ptr<Shared> m_shared;
};
