// What the support desk sends (the tickets in their envelope, one ticket, the envelope of a
// refusal) read and mapped the way the client reads them: a mapped ticket gives the same record
// when mapped again, every author has initials, and an attachment keeps only an https address
// (plain http only to this machine).

#include "Core/Base/UtcZone.h"
#include "NamedDecoder.h"
#include "Services/Support/SupportTicketsAPIClient.h"
#include "Services/Support/SupportWireTicket.h"

#include <QHostAddress>
#include <QJsonArray>

#include <array>
#include <cstdlib>

namespace {

QDateTime fixedDate(const QString&)
{
    return QDateTime(QDate(2026, 1, 1), QTime(0, 0), utcZone());
}

void check(const SupportWireTicket& wire)
{
    const SupportTicket ticket = wire.model(QStringLiteral("Имя"), fixedDate);
    if (!(ticket == wire.model(QStringLiteral("Имя"), fixedDate))) {
        std::abort();
    }
    for (const TicketMessage& message : ticket.messages) {
        if (message.initials.isEmpty()) {
            std::abort();
        }
        for (const TicketAttachment& attachment : message.attachments) {
            if (!attachment.url) {
                continue;
            }
            const QUrl& url = *attachment.url;
            const bool local =
                url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
            if (url.scheme() != QLatin1String("https") && !(url.scheme() == QLatin1String("http") && local)) {
                std::abort();
            }
        }
    }
}

void ticketList(const QByteArray& body)
{
    const auto data = SupportTicketsAPIClient::unwrap(body, true);
    if (!data || !data->isArray()) {
        return;
    }
    for (const QJsonValue& element : data->toArray()) {
        if (!element.isObject()) {
            return;
        }
        const auto wire = SupportWireTicket::decode(element.toObject());
        if (!wire) {
            return;
        }
        check(*wire);
    }
}

void ticket(const QByteArray& body)
{
    const auto data = SupportTicketsAPIClient::unwrap(body, true);
    if (!data || !data->isObject()) {
        return;
    }
    const auto wire = SupportWireTicket::decode(data->toObject());
    if (wire) {
        check(*wire);
    }
}

void refusal(const QByteArray& body)
{
    const auto data = SupportTicketsAPIClient::unwrap(body, false);
    if (!data && data.error().kind == SupportError::Kind::api && !data.error().description()) {
        std::abort();
    }
}

const std::array kDecoders{
    NamedDecoder{"ticket_list", ticketList},
    NamedDecoder{"ticket", ticket},
    NamedDecoder{"refusal", refusal},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return NamedDecoder::dispatch(data, size, kDecoders);
}
