/*
 * Works out the banner's wording, symbol and trailing control from the stalled uploads, their
 * errors and two flags. Title, detail and trailing control are decided independently, so an
 * offline retry shows the network text next to a spinner. The result depends on the arguments
 * alone.
 */
#include "Features/Meetings/PendingUploadsNotice.h"

#include <QCoreApplication>

#include <optional>

namespace {

QString noticeText(const char* text)
{
    return QCoreApplication::translate("PendingUploadsBanner", text);
}

// The order of the stalled list decides, not that of the hash: with uploads A, B, C and errors for
// C and B, B's error is returned. Errors for uploads no longer in the list are ignored.
std::optional<QString> firstUploadError(const QList<PendingMeetingUpload>& stalled,
                                        const QHash<QString, QString>& errors)
{
    for (const PendingMeetingUpload& upload : stalled) {
        const auto found = errors.constFind(upload.id);
        if (found != errors.constEnd()) {
            return *found;
        }
    }
    return std::nullopt;
}

QString noticeTitle(const QList<PendingMeetingUpload>& stalled)
{
    // One upload is named; other sizes give a count, so an empty list reads as 0.
    if (stalled.size() != 1) {
        return noticeText(QT_TRANSLATE_NOOP("PendingUploadsBanner", "Не загружено записей: %1"))
            .arg(stalled.size());
    }
    const QString title = stalled.first().title.isEmpty()
                              ? noticeText(QT_TRANSLATE_NOOP("PendingUploadsBanner", "Без названия"))
                              : stalled.first().title;
    return noticeText(QT_TRANSLATE_NOOP("PendingUploadsBanner", "Не загружено: «%1»")).arg(title);
}

} // namespace

PendingUploadsNotice PendingUploadsNotice::of(const QList<PendingMeetingUpload>& stalled,
                                              const QHash<QString, QString>& errors, bool isOnline,
                                              bool isRetrying)
{
    PendingUploadsNotice notice;
    notice.title = noticeTitle(stalled);
    const std::optional<QString> error = firstUploadError(stalled, errors);
    // Being offline takes precedence over a recorded error, which is then not shown.
    if (!isOnline) {
        notice.detail = noticeText(QT_TRANSLATE_NOOP(
            "PendingUploadsBanner",
            "Нет сети. Запись сохранена на этом компьютере — загрузим, когда сеть появится"));
    } else if (error) {
        notice.detail =
            noticeText(QT_TRANSLATE_NOOP("PendingUploadsBanner", "Не удалось загрузить: %1")).arg(*error);
    } else {
        notice.detail =
            noticeText(QT_TRANSLATE_NOOP("PendingUploadsBanner", "Запись сохранена на этом компьютере"));
    }
    notice.symbol = isOnline ? QStringLiteral("exclamationmark.icloud") : QStringLiteral("icloud.slash");
    // A retry in progress hides the button even when online. Offline without a retry, trailing
    // keeps its default.
    if (isRetrying) {
        notice.trailing = Trailing::spinner;
    } else if (isOnline) {
        notice.trailing = Trailing::retryButton;
    }
    return notice;
}
