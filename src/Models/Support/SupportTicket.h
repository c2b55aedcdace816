#pragma once

#include "Models/Support/TicketMessage.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One support ticket and its conversation, the last message the latest.
struct SupportTicket
{
    enum class Status
    {
        waitingForYou, // the support team answered and waits for the user
        inProgress,    // with the support team
        resolved,      // closed
    };

    int id = 0;
    QString subject;
    // The category's title ("Ошибка", "Вопрос", ...).
    QString category;
    Status status = Status::inProgress;
    bool isClosed = false;
    QDateTime createdAt;
    // When the latest message was written; the opening time without one.
    QDateTime updatedAt;
    bool hasUnread = false;
    QList<TicketMessage> messages;

    friend bool operator==(const SupportTicket&, const SupportTicket&) = default;
};
