#pragma once

#include "Models/Support/SupportTicket.h"
#include "Shared/Styles/Controls/DSBadgeTone.h"

#include <QColor>
#include <QString>

// How a ticket's status is shown: its title, the tone of its badge and the colour of its row's
// rail.
class TicketStatusStyle
{
public:
    TicketStatusStyle() = delete;

    static QString title(SupportTicket::Status status);
    static DSBadgeTone tone(SupportTicket::Status status);
    static QColor rail(SupportTicket::Status status);
};
