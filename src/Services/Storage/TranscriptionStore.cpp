/*
 * Keeps the dictation history in memory, newest first, and mirrors it to one JSON file.
 * Construction loads the file; add() puts a record in front, trims the list, publishes it through
 * setRecords() and calls save(). A save writes the whole list on a worker thread and reports back
 * to saveFinished() on the store's own thread. A file that cannot be used is renamed by
 * setAside(), and if that fails too, saving is switched off for this store.
 */
#include "Services/Storage/TranscriptionStore.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"
#include "Models/API/APIResponse.h"
#include "Models/TranscriptionRetention.h"
#include "Platform/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcTranscriptionStore, "TranscriptionStore")

TranscriptionStore::TranscriptionStore(const QString& folder, QObject* parent)
    : TranscriptionStore(
          folder, [] { return QDateTime::currentDateTime(); }, parent)
{}

// The clock is passed in so that record dates and the retention cutoff come from the same source.
TranscriptionStore::TranscriptionStore(const QString& folder, Clock clock, QObject* parent)
    : TranscriptionHistoryPersisting(parent), m_clock(std::move(clock))
{
    // save() counts on this limit: with more threads an older snapshot could finish last and
    // overwrite a newer one.
    m_writer.setMaxThreadCount(1);
    // A folder that cannot be made shows up as a failed write later; the history then lives in
    // memory.
    AppPaths::ensureFolder(folder, true);
    m_fileURL = QDir(folder).filePath(QLatin1String(kFileName));
    load();
}

void TranscriptionStore::load()
{
    const auto read = PrivateFile::read(m_fileURL, kMaxFileBytes);
    if (!read) {
        // A missing file is the normal first start: the history is empty and there is nothing to
        // move aside.
        if (read.error().failure != PrivateFile::Failure::Missing) {
            setAside(read.error().describe());
        }
        return;
    }
    const QByteArray& bytes = *read;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        setAside(parseError.errorString());
        return;
    }
    if (!document.isArray()) {
        setAside(QStringLiteral("not a JSON array"));
        return;
    }
    auto decoded = decodeJsonList<TranscriptionRecord>(document.array(), &TranscriptionRecord::fromJson);
    if (!decoded) {
        setAside(decoded.error().message);
        return;
    }
    // retained() keeps the first records it meets up to a maximum, so the newest must come first.
    // The stable sort leaves records with equal dates in file order.
    std::stable_sort(
        decoded->begin(), decoded->end(),
        [](const TranscriptionRecord& a, const TranscriptionRecord& b) { return a.date > b.date; });
    const qsizetype decodedCount = decoded->size();
    setRecords(retained(*decoded));
    // retained() only drops records, so a smaller count is a full test for a change, and a file
    // with nothing to trim is not rewritten.
    if (m_records.size() < decodedCount) {
        save();
        qCInfo(lcTranscriptionStore, "TranscriptionStore: trimmed on load %lld → %lld (last %lld days)",
               static_cast<long long>(decodedCount), static_cast<long long>(m_records.size()),
               static_cast<long long>(TranscriptionRetention::days));
    }
    qCInfo(lcTranscriptionStore, "TranscriptionStore: loaded %lld records",
           static_cast<long long>(m_records.size()));
}

void TranscriptionStore::setAside(const QString& reason)
{
    // The time in UTC down to the millisecond keeps the names of files set aside apart;
    // QFile::rename() does not overwrite an existing target.
    const QString target = m_fileURL + QStringLiteral(".bad-") +
                           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QFile::rename(m_fileURL, target)) {
        // From here on save() returns at once; otherwise the next record would replace the file
        // that could not be read.
        m_writeBlocked = true;
        qCWarning(lcTranscriptionStore).noquote()
            << "TranscriptionStore: the history file cannot be read (" + reason +
                   ") nor moved aside; it is left untouched and new records stay in memory";
        return;
    }
    qCWarning(lcTranscriptionStore).noquote()
        << "TranscriptionStore: the history file cannot be read (" + reason + "); moved aside to" << target;
}

void TranscriptionStore::add(qint64 durationSeconds, const QString& text)
{
    // Text made only of white space is not recorded; other text is stored untrimmed.
    if (text.trimmed().isEmpty()) {
        return;
    }
    QList<TranscriptionRecord> records = m_records;
    // Putting the new record in front keeps the newest-first order without sorting again.
    records.prepend(TranscriptionRecord{QUuid::createUuid(), m_clock(), durationSeconds, text});
    setRecords(retained(records));
    save(graphemeCount(text));
}

// Applies both limits, age and number. A record that is too old is skipped and does not end the
// loop: if the maximum were 3 and the second of five records too old, the first, third and fourth
// would be kept. A record dated exactly at the cutoff stays.
QList<TranscriptionRecord> TranscriptionStore::retained(const QList<TranscriptionRecord>& records) const
{
    // Taken once, so that all records are judged against the same moment.
    const QDateTime cutoff = TranscriptionRetention::cutoff(m_clock());
    QList<TranscriptionRecord> kept;
    for (const TranscriptionRecord& record : records) {
        if (kept.size() == TranscriptionRetention::maxRecords) {
            break;
        }
        if (record.date >= cutoff) {
            kept.append(record);
        }
    }
    return kept;
}

void TranscriptionStore::setRecords(QList<TranscriptionRecord> records)
{
    assignAndEmit(this, m_records, std::move(records), &TranscriptionStore::recordsChanged);
}

// The file is written on the store's writer thread: the flush to the disk can take a while on a
// busy disk and must not hold up the interface. Writes run one at a time, in order, so the last
// one written is the newest history.
void TranscriptionStore::save(std::optional<qsizetype> addedCharacters)
{
    if (m_writeBlocked) {
        return;
    }
    QJsonArray array;
    for (const TranscriptionRecord& record : std::as_const(m_records)) {
        array.append(record.toJson());
    }
    // The JSON is made before the work is queued, so the writer thread has its own snapshot and
    // never touches m_records, which may change meanwhile.
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
    m_writer.start([this, path = m_fileURL, bytes, addedCharacters] {
        const auto written = PrivateFile::write(path, bytes);
        // The queued call moves the result from the writer thread to the store's thread, where its
        // event loop runs saveFinished(); the signal is therefore emitted there.
        QMetaObject::invokeMethod(
            this, [this, written, addedCharacters] { saveFinished(written, addedCharacters); },
            Qt::QueuedConnection);
    });
}

void TranscriptionStore::saveFinished(const Result<void, PrivateFile::Error>& written,
                                      std::optional<qsizetype> addedCharacters)
{
    if (!written) {
        // The records stay in memory and the next save writes them all again.
        qCWarning(lcTranscriptionStore).noquote()
            << "TranscriptionStore: the history was not saved (" + written.error().describe() + ")";
        Q_EMIT saveFailed(saveFailureMessage(written.error().failure));
        return;
    }
    // Empty after the trimming save in load(), which added no record and so logs none.
    if (addedCharacters) {
        qCInfo(lcTranscriptionStore, "TranscriptionStore: saved record (%lld chars)",
               static_cast<long long>(*addedCharacters));
    }
}

void TranscriptionStore::waitForSaves()
{
    m_writer.waitForDone();
    // Waiting for the writer is not enough, as the results are still queued for the store. This
    // delivers them at once, so saveFinished() has run for the finished writes on return; it must
    // be called on the store's thread.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QString TranscriptionStore::saveFailureMessage(PrivateFile::Failure failure)
{
    // A full disk gets its own text because the user can do something about it; the other failures
    // share the general one.
    if (failure == PrivateFile::Failure::NoSpace) {
        return tr("История диктовок не сохранена: на диске нет места. Текст вставлен, запись останется до "
                  "выхода из приложения.");
    }
    return tr("История диктовок не сохранена: файл недоступен для записи. Текст вставлен, запись останется "
              "до выхода из приложения.");
}
