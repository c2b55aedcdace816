#pragma once

#include "Core/Protocols/TranscriptionHistoryPersisting.h"
#include "Platform/AppPaths.h"

#include <QDateTime>

#include <functional>

// The local dictation history: the last seven calendar days, at most 100 records, newest first,
// kept in memory and in "transcriptions.json" (a compact JSON array, rewritten atomically).
//
// The file is read once, at creation. A file that cannot be decoded is moved aside as
// "transcriptions.json.bad-<time>" before anything is written, so a damaged history is never
// overwritten. No operation reports an error: without a writable file the history lives in
// memory. Main thread only.
class TranscriptionStore : public TranscriptionHistoryPersisting
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static constexpr auto kFileName = "transcriptions.json";

    explicit TranscriptionStore(const QString& folder = AppPaths::applicationSupportKestro(),
                                QObject* parent = nullptr);
    // The clock gives the time new records take and retention counts from.
    TranscriptionStore(const QString& folder, Clock clock, QObject* parent = nullptr);

    QList<TranscriptionRecord> records() const override { return m_records; }
    void add(qint64 durationSeconds, const QString& text) override;

    QString fileURL() const { return m_fileURL; }

private:
    void load();
    void save();
    QList<TranscriptionRecord> retained(const QList<TranscriptionRecord>& records) const;
    void setRecords(QList<TranscriptionRecord> records);
    void setAside(const QString& reason);

    QString m_fileURL;
    Clock m_clock;
    QList<TranscriptionRecord> m_records;
    // Set when an undecodable file could not be moved aside: it must not be overwritten.
    bool m_writeBlocked = false;
};
