#include "PreviewSupport/Main/MockSupportTicketsProvider.h"

#include <QFileInfo>

namespace {

TicketMessage message(const QString& id, bool fromSupport, const QString& text, const QDateTime& date)
{
    TicketMessage message;
    message.id = id;
    message.fromSupport = fromSupport;
    message.author = fromSupport ? QStringLiteral("Анна") : QStringLiteral("Вы");
    message.initials = fromSupport ? QStringLiteral("А") : QStringLiteral("В");
    message.date = date;
    message.text = text;
    return message;
}

SupportError notFound()
{
    return SupportError::api(QStringLiteral("NOT_FOUND"), QStringLiteral("Обращение не найдено"));
}

} // namespace

MockSupportTicketsProvider::MockSupportTicketsProvider() : m_tickets(sample(QDateTime::currentDateTime())) {}

QList<SupportTicket> MockSupportTicketsProvider::sample(const QDateTime& now)
{
    SupportTicket waiting;
    waiting.id = 1287;
    waiting.subject = QStringLiteral("Не вставляется текст в Telegram");
    waiting.category = QStringLiteral("Ошибка");
    waiting.status = SupportTicket::Status::waitingForYou;
    waiting.createdAt = now.addDays(-1);
    waiting.updatedAt = now.addSecs(-3600);
    waiting.hasUnread = true;
    TicketMessage first = message(
        QStringLiteral("s1"), false,
        QStringLiteral("Диктую в окне Telegram, текст распознаётся, но не вставляется."), waiting.createdAt);
    first.attachments.append(TicketAttachment{QStringLiteral("a1"), QStringLiteral("kestro-diagnostics.txt"),
                                              48213, QUrl(QStringLiteral("https://example.org/a1")), true});
    waiting.messages = {first, message(QStringLiteral("s2"), true,
                                       QStringLiteral("Спасибо! Проверьте, пожалуйста, включён ли доступ к "
                                                      "специальным возможностям, и напишите, помогло ли."),
                                       waiting.updatedAt)};

    SupportTicket working;
    working.id = 1279;
    working.subject = QStringLiteral("Путает термины в медицинских текстах");
    working.category = QStringLiteral("Распознавание");
    working.status = SupportTicket::Status::inProgress;
    working.createdAt = now.addDays(-3);
    working.updatedAt = now.addDays(-2);
    working.messages = {message(QStringLiteral("s3"), false,
                                QStringLiteral("«Анамнез» пишет как «на мне мест»."), working.updatedAt)};

    SupportTicket resolved;
    resolved.id = 1204;
    resolved.subject = QStringLiteral("Как сменить тариф");
    resolved.category = QStringLiteral("Оплата");
    resolved.status = SupportTicket::Status::resolved;
    resolved.isClosed = true;
    resolved.createdAt = now.addDays(-20);
    resolved.updatedAt = now.addDays(-19);
    resolved.messages = {message(QStringLiteral("s4"), true,
                                 QStringLiteral("Тариф меняется в настройках аккаунта."),
                                 resolved.updatedAt)};
    return {waiting, working, resolved};
}

SupportTicket* MockSupportTicketsProvider::find(int ticketID)
{
    for (SupportTicket& ticket : m_tickets) {
        if (ticket.id == ticketID) {
            return &ticket;
        }
    }
    return nullptr;
}

QCoro::Task<Result<QList<SupportTicket>, SupportError>> MockSupportTicketsProvider::tickets()
{
    // co_return moves from an lvalue: the list is copied first.
    QList<SupportTicket> tickets = m_tickets;
    co_return tickets;
}

QCoro::Task<Result<SupportTicket, SupportError>> MockSupportTicketsProvider::create(NewTicketDraft draft)
{
    SupportTicket ticket;
    ticket.id = m_nextID++;
    ticket.subject = draft.subject;
    ticket.category = draft.category;
    ticket.createdAt = QDateTime::currentDateTime();
    ticket.updatedAt = ticket.createdAt;
    ticket.messages = {message(QStringLiteral("n%1").arg(ticket.id), false, draft.details, ticket.createdAt)};
    m_tickets.prepend(ticket);
    co_return ticket;
}

QCoro::Task<Result<SupportTicket, SupportError>>
MockSupportTicketsProvider::reply(int ticketID, QString text, std::optional<QString> attachment)
{
    SupportTicket* ticket = find(ticketID);
    if (!ticket) {
        co_return makeError(notFound());
    }
    TicketMessage sent = message(QStringLiteral("r%1").arg(ticket->messages.size()), false, text,
                                 QDateTime::currentDateTime());
    if (attachment) {
        const QFileInfo file(*attachment);
        sent.attachments.append(TicketAttachment{QStringLiteral("f%1").arg(ticketID), file.fileName(),
                                                 file.size(), std::nullopt, false});
    }
    ticket->messages.append(sent);
    ticket->updatedAt = sent.date;
    ticket->status = SupportTicket::Status::inProgress;
    SupportTicket updated = *ticket;
    co_return updated;
}

QCoro::Task<Result<SupportTicket, SupportError>> MockSupportTicketsProvider::setClosed(int ticketID,
                                                                                       bool closed)
{
    SupportTicket* ticket = find(ticketID);
    if (!ticket) {
        co_return makeError(notFound());
    }
    ticket->isClosed = closed;
    ticket->status = closed ? SupportTicket::Status::resolved : SupportTicket::Status::inProgress;
    SupportTicket updated = *ticket;
    co_return updated;
}

QCoro::Task<Result<void, SupportError>> MockSupportTicketsProvider::markRead(int ticketID)
{
    if (SupportTicket* ticket = find(ticketID)) {
        ticket->hasUnread = false;
    }
    co_return Result<void, SupportError>{};
}
