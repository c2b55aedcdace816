#pragma once

#include "Models/TranscriptionRecord.h"

#include <QList>
#include <QObject>

// The dictation history as the dictation road and the home screen see it.
class TranscriptionHistoryPersisting : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~TranscriptionHistoryPersisting() override;

    // Newest first.
    virtual QList<TranscriptionRecord> records() const = 0;

    // Records one finished dictation; text that is blank after trimming records nothing.
    virtual void add(qint64 durationSeconds, const QString& text) = 0;

Q_SIGNALS:
    void recordsChanged(const QList<TranscriptionRecord>& records);
};
