#pragma once

#include "Services/Support/SupportTicketsProviding.h"

#include <chrono>
#include <memory>

// Sample tickets in memory for previews and tests: 1048 (waiting for the user, with an unread
// answer), 1045 (in progress) and the closed 1019, each with the user's question and one answer
// from support; new tickets are numbered from 1049. Every call but markRead waits the given pause
// (300 ms by default) and then reads and changes the tickets in one step. Support never answers:
// every message added is the user's own, and a reply's file is listed by its name only (nothing
// is read or uploaded). A reply to or a status change of a ticket that does not exist fails with
// the service's own "not found" refusal. The tickets live as long as the last call under way.
class MockSupportTicketsProvider : public SupportTicketsProviding
{
public:
    static constexpr int kFirstNewTicketID = 1049;
    static constexpr qint64 kMockAttachmentBytes = 48000;

    explicit MockSupportTicketsProvider(std::chrono::milliseconds pause = std::chrono::milliseconds(300));

    // Latest change first.
    QCoro::Task<Result<QList<SupportTicket>, SupportError>> tickets() override;
    QCoro::Task<Result<SupportTicket, SupportError>> create(NewTicketDraft draft) override;
    QCoro::Task<Result<SupportTicket, SupportError>> reply(int ticketID, QString text,
                                                           std::optional<QString> attachment) override;
    QCoro::Task<Result<SupportTicket, SupportError>> setClosed(int ticketID, bool closed) override;
    // Answers at once.
    QCoro::Task<Result<void, SupportError>> markRead(int ticketID) override;

    // The three samples in their stored order, dated relative to `now`.
    static QList<SupportTicket> sample(const QDateTime& now);
    // `days` calendar days before `now` at hour:minute, but never later than ten minutes before now.
    static QDateTime at(int days, int hour, int minute, const QDateTime& now);
    // Day and month of `date` as four digits ("0503" for 5 March).
    static QString fileStamp(const QDate& date);
    static SupportError notFound();

private:
    struct State
    {
        QList<SupportTicket> tickets;
        int nextID = kFirstNewTicketID;

        SupportTicket* find(int ticketID);
    };

    std::chrono::milliseconds m_pause;
    std::shared_ptr<State> m_state;
};
