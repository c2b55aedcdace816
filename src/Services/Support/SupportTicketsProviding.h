#pragma once

#include "Core/Base/Result.h"
#include "Models/Support/NewTicketDraft.h"
#include "Models/Support/SupportTicket.h"
#include "Services/Support/SupportError.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// Where the support tickets come from and go to: the support service's client, or sample data in
// previews. Operations are awaited from the main thread.
class SupportTicketsProviding
{
public:
    virtual ~SupportTicketsProviding() = default;

    virtual QCoro::Task<Result<QList<SupportTicket>, SupportError>> tickets() = 0;
    virtual QCoro::Task<Result<SupportTicket, SupportError>> create(NewTicketDraft draft) = 0;
    // attachment: the path of a local file to send with the reply.
    virtual QCoro::Task<Result<SupportTicket, SupportError>> reply(int ticketID, QString text,
                                                                   std::optional<QString> attachment) = 0;
    virtual QCoro::Task<Result<SupportTicket, SupportError>> setClosed(int ticketID, bool closed) = 0;
    virtual QCoro::Task<Result<void, SupportError>> markRead(int ticketID) = 0;
};
