/*
 * Condenses a meeting, its optional upload progress and a stalled flag into the single state a row
 * displays. `of` asks `activityOf` first, and only when that yields no text does it fall through
 * to stalled, generating and missing report. Nothing is kept between calls, so a status goes out
 * of date as soon as one of its inputs changes.
 */
#include "Features/Meetings/MeetingRowStatus.h"

#include <QCoreApplication>

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup misses and the
// source text comes back.
QString rowStatusText(const char* text)
{
    return QCoreApplication::translate("MeetingRow", text);
}

} // namespace

std::optional<QString> MeetingRowStatus::activityOf(const Meeting& meeting,
                                                    const std::optional<MeetingUploadProgress>& upload,
                                                    bool uploadStalled)
{
    using Stage = MeetingUploadProgress::Stage;
    if (upload && upload->stage == Stage::preparing) {
        return rowStatusText(QT_TRANSLATE_NOOP("MeetingRow", "сохраняем запись…"));
    }
    if (upload && upload->stage == Stage::audio) {
        const std::optional<qint64> percent = upload->percent();
        return percent ? rowStatusText(QT_TRANSLATE_NOOP("MeetingRow", "загружаем звук · %1 %")).arg(*percent)
                       : rowStatusText(QT_TRANSLATE_NOOP("MeetingRow", "загружаем звук…"));
    }
    // A video upload without transcription ends in nullopt, so `of` keeps the percentage for the
    // tail: at 40 % and not transcribing, activity is empty and videoPercent is 40.
    if (upload && upload->stage == Stage::video && meeting.isTranscribing) {
        const std::optional<qint64> percent = upload->percent();
        return percent
                   ? rowStatusText(QT_TRANSLATE_NOOP("MeetingRow", "расшифровка · видео %1 %")).arg(*percent)
                   : rowStatusText(QT_TRANSLATE_NOOP("MeetingRow", "расшифровка…"));
    }
    if (meeting.isTranscribing && !meeting.isShared() && !uploadStalled) {
        return rowStatusText(QT_TRANSLATE_NOOP("MeetingRow", "расшифровка…"));
    }
    return std::nullopt;
}

MeetingRowStatus MeetingRowStatus::of(const Meeting& meeting,
                                      const std::optional<MeetingUploadProgress>& upload, bool uploadStalled)
{
    MeetingRowStatus status;
    status.activity = activityOf(meeting, upload, uploadStalled);
    if (upload && upload->stage == MeetingUploadProgress::Stage::video) {
        status.videoPercent = upload->percent().value_or(0);
    }
    // Set whatever the kind, so a shared meeting can have kind missingReport and still be refused
    // a report.
    status.canCreateReport = !meeting.isTranscribing && !meeting.isShared();
    if (status.activity) {
        status.kind = Kind::activity;
        // The activity text has the percentage in it already when one is known, so the tail would
        // repeat it.
        status.videoPercent.reset();
    } else if (uploadStalled) {
        status.kind = Kind::stalled;
    } else if (!meeting.report && meeting.isGeneratingReport) {
        status.kind = Kind::generatingReport;
    } else if (!meeting.report) {
        status.kind = Kind::missingReport;
    }
    return status;
}

QString MeetingRowStatus::videoTail(qint64 percent)
{
    return rowStatusText(QT_TRANSLATE_NOOP("MeetingRow", "видео %1 %")).arg(percent);
}
