#pragma once

#include "Models/Support/TicketAttachment.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One message of a support ticket's conversation.
struct TicketMessage
{
    QString id;
    bool fromSupport = false;
    QString author;
    QString initials;
    QDateTime date;
    QString text;
    QList<TicketAttachment> attachments;

    friend bool operator==(const TicketMessage&, const TicketMessage&) = default;
};
