#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// One file attached to a support message.
struct TicketAttachment
{
    QString id;
    QString name;
    qint64 sizeBytes = 0;
    // Absent when the service gave no usable address.
    std::optional<QUrl> url;
    // The diagnostics file the application collects, not a file the user picked.
    bool isDiagnostics = false;

    friend bool operator==(const TicketAttachment&, const TicketAttachment&) = default;
};
