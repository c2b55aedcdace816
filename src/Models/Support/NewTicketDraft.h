#pragma once

#include <QString>

// What the user fills in to open a support ticket.
struct NewTicketDraft
{
    QString category = QStringLiteral("Ошибка");
    QString subject;
    // Becomes the ticket's first message.
    QString details;
    bool attachDiagnostics = true;

    friend bool operator==(const NewTicketDraft&, const NewTicketDraft&) = default;
};
