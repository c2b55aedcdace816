#pragma once

#include "Core/Protocols/TranscriptionHistoryPersisting.h"

// A dictation history for previews: three sample dictations dated when the stub was made.
// Additions are ignored; setRecords() replaces the history.
class HomePreviewStoreStub : public TranscriptionHistoryPersisting
{
    Q_OBJECT

public:
    explicit HomePreviewStoreStub(QObject* parent = nullptr);

    QList<TranscriptionRecord> records() const override { return m_records; }
    void add(qint64 durationSeconds, const QString& text) override;

    void setRecords(const QList<TranscriptionRecord>& records);

private:
    QList<TranscriptionRecord> m_records;
};
