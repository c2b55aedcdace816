/*
 * Lets the dictation code write history through an interface, without owning the store.
 */
#pragma once

#include "Services/Dictation/DictationHistoryWriting.h"

#include <QPointer>

class TranscriptionHistoryPersisting;

// The dictation road's view of the local history.
class DictationHistoryAdapter : public DictationHistoryWriting
{
public:
    explicit DictationHistoryAdapter(TranscriptionHistoryPersisting& store);

    void add(int durationSeconds, const QString& text) override;

private:
    // Turns null when the store is destroyed, which add() checks for.
    QPointer<TranscriptionHistoryPersisting> m_store;
};
