/*
 * Maps a ticket status to its translated title, badge tone and rail colour through three stateless
 * switches of the same shape. The resolved case breaks out to the final return, so a value outside
 * the enum is shown as resolved too. With no default label, -Wswitch can point at all three when a
 * status is added, and they should change together.
 */
#include "Features/Support/TicketStatusStyle.h"

#include "Shared/Styles/DSColors.h"

#include <QCoreApplication>

QString TicketStatusStyle::title(SupportTicket::Status status)
{
    switch (status) {
    case SupportTicket::Status::waitingForYou:
        return QCoreApplication::translate("TicketStatusStyle", "Ждёт вашего ответа");
    case SupportTicket::Status::inProgress:
        return QCoreApplication::translate("TicketStatusStyle", "В работе");
    case SupportTicket::Status::resolved:
        break;
    }
    return QCoreApplication::translate("TicketStatusStyle", "Решён");
}

DSBadgeTone TicketStatusStyle::tone(SupportTicket::Status status)
{
    switch (status) {
    case SupportTicket::Status::waitingForYou:
        return DSBadgeTone::brand;
    case SupportTicket::Status::inProgress:
        return DSBadgeTone::warning;
    case SupportTicket::Status::resolved:
        break;
    }
    return DSBadgeTone::success;
}

QColor TicketStatusStyle::rail(SupportTicket::Status status)
{
    switch (status) {
    case SupportTicket::Status::waitingForYou:
        return DSColors::dsBrand();
    case SupportTicket::Status::inProgress:
        return DSColors::dsWarningRail();
    case SupportTicket::Status::resolved:
        break;
    }
    return DSColors::dsRailOff();
}
