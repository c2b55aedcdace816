#pragma once

#include "Core/Protocols/TranscriptionHistoryPersisting.h"
#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"

#include <QDateTime>
#include <QThreadPool>

#include <functional>
#include <optional>

// The local dictation history: the last seven calendar days, at most 100 records, newest first,
// kept in memory and in "transcriptions.json" (a compact JSON array, rewritten atomically).
//
// The file is read once, at creation. A file that cannot be decoded is moved aside as
// "transcriptions.json.bad-<time>" before anything is written, so a damaged history is never
// overwritten; so is one that is not a plain file or is larger than any history can be. Saves are
// written on a thread of the store's own, one after another; a save that fails (a full disk) keeps
// the file as it was and reports the failure with a sentence for the person (saveFailed); the
// records stay in memory and the next save writes them all. Main thread only; the store waits for
// its writes when it is destroyed.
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

    // 100 records of the longest dictations fit many times over.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // Blocks until every save asked for so far is on the disk and its outcome reported.
    void waitForSaves();

Q_SIGNALS:
    void saveFailed(const QString& message);

private:
    void load();
    void save(std::optional<qsizetype> addedCharacters = std::nullopt);
    void saveFinished(const Result<void, PrivateFile::Error>& written,
                      std::optional<qsizetype> addedCharacters);
    QList<TranscriptionRecord> retained(const QList<TranscriptionRecord>& records) const;
    void setRecords(QList<TranscriptionRecord> records);
    void setAside(const QString& reason);
    static QString saveFailureMessage(PrivateFile::Failure failure);

    QString m_fileURL;
    Clock m_clock;
    QList<TranscriptionRecord> m_records;
    // Set when an undecodable file could not be moved aside: it must not be overwritten.
    bool m_writeBlocked = false;
    // Last: destroyed first, it waits for the writes still running.
    QThreadPool m_writer;
};
