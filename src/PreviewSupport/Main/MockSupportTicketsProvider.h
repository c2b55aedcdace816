#pragma once

#include "Services/Support/SupportTicketsProviding.h"

// Sample tickets in memory for previews and tests: three tickets (one waiting for the user with
// an unread answer, one in progress, one resolved); new tickets, replies and status changes
// change the sample. A reply's file is listed by name only.
class MockSupportTicketsProvider : public SupportTicketsProviding
{
public:
    MockSupportTicketsProvider();

    QCoro::Task<Result<QList<SupportTicket>, SupportError>> tickets() override;
    QCoro::Task<Result<SupportTicket, SupportError>> create(NewTicketDraft draft) override;
    QCoro::Task<Result<SupportTicket, SupportError>> reply(int ticketID, QString text,
                                                           std::optional<QString> attachment) override;
    QCoro::Task<Result<SupportTicket, SupportError>> setClosed(int ticketID, bool closed) override;
    QCoro::Task<Result<void, SupportError>> markRead(int ticketID) override;

    static QList<SupportTicket> sample(const QDateTime& now);

private:
    SupportTicket* find(int ticketID);

    QList<SupportTicket> m_tickets;
    int m_nextID = 1300;
};
