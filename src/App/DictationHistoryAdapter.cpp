/*
 * Hands a dictation's duration and text on to the history store, and silently drops them once that
 * store is destroyed.
 */
#include "App/DictationHistoryAdapter.h"

#include "Core/Protocols/TranscriptionHistoryPersisting.h"

DictationHistoryAdapter::DictationHistoryAdapter(TranscriptionHistoryPersisting& store) : m_store(&store) {}

void DictationHistoryAdapter::add(int durationSeconds, const QString& text)
{
    if (m_store) {
        m_store->add(durationSeconds, text);
    }
}
