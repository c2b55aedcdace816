/*
 * Keeps a list of dictations in memory, filled by the constructor and replaced as a whole by
 * setRecords(), which passes recordsChanged to assignAndEmit.
 */
#include "PreviewSupport/Main/HomePreviewStoreStub.h"

#include "Core/Base/AssignAndEmit.h"

HomePreviewStoreStub::HomePreviewStoreStub(QObject* parent) : TranscriptionHistoryPersisting(parent)
{
    // Read once, in UTC, so the three samples carry an identical date and sorting by date alone
    // cannot tell them apart.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto sample = [&now](qint64 seconds, const QString& text) {
        TranscriptionRecord record;
        record.date = now;
        record.durationSeconds = seconds;
        record.text = text;
        return record;
    };
    m_records = {sample(12, QStringLiteral("Привет, это тестовая запись номер один.")),
                 sample(34, QStringLiteral("Вторая запись для превью — чуть длиннее.")),
                 sample(7, QStringLiteral("Короткая."))};
}

void HomePreviewStoreStub::add(qint64, const QString&) {}

void HomePreviewStoreStub::setRecords(const QList<TranscriptionRecord>& records)
{
    assignAndEmit(this, m_records, records, &HomePreviewStoreStub::recordsChanged);
}
