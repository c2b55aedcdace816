#pragma once

#include "Core/Base/Result.h"

#include <QCoreApplication>
#include <QString>

struct Meeting;
struct MeetingCalendar;

// Writes a meeting's report (its minutes) or its transcript as a printable A4 PDF. The document
// is built from plain text runs with their formats (never from markup, so nothing in a meeting's
// texts can pull content in), laid out once and paginated by Qt's PDF writer. The file is written
// beside the destination under a temporary name and moved over it only once complete.
class MeetingDocumentExport
{
public:
    Q_DECLARE_TR_FUNCTIONS(MeetingDocumentExport)

public:
    enum class Kind
    {
        report,
        transcript
    };
    enum class ExportError
    {
        empty,
        failed
    };

    static QString errorDescription(ExportError error);

    // The meeting's date is written in the calendar's time zone and locale. `empty` when the
    // meeting has no report, or no transcript line; an existing file is then left untouched.
    static Result<void, ExportError> exportDocument(const Meeting& meeting, Kind kind,
                                                    const QString& destination,
                                                    const MeetingCalendar& calendar);
};
