#pragma once

#include "Services/MeetingUpload/PendingMeetingUpload.h"

#include <QHash>
#include <QList>
#include <QString>

// What the pending-uploads banner says: the title (one recording by name, or the count), the
// detail (no network, the first recorded error in list order, or that the recording is kept on
// this computer), its symbol and its trailing control.
struct PendingUploadsNotice
{
    enum class Trailing
    {
        spinner,
        retryButton,
        none
    };

    QString title;
    QString detail;
    QString symbol;
    Trailing trailing = Trailing::none;

    static PendingUploadsNotice of(const QList<PendingMeetingUpload>& stalled,
                                   const QHash<QString, QString>& errors, bool isOnline, bool isRetrying);
};
