#pragma once

#include "Platform/TextRecognizer.h"

#include <QMutex>

// Answers every recognition with the lines (or the error) the test set, and counts the calls and
// the threads they came from.
class FakeTextRecognizer : public TextRecognizer
{
public:
    void answer(Result<QList<RecognizedLine>, QString> result)
    {
        const QMutexLocker locker(&m_mutex);
        m_result = std::move(result);
    }
    int calls() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_calls;
    }
    bool calledOnMainThread() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_onMainThread;
    }
    QSize lastImageSize() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_lastSize;
    }
    int releases() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_releases;
    }
    // Whether it has been called since it was last released.
    bool holdsEngine() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_holdsEngine;
    }

    Result<QList<RecognizedLine>, QString> recognize(const QImage& image) override;
    void release() override
    {
        const QMutexLocker locker(&m_mutex);
        ++m_releases;
        m_holdsEngine = false;
    }

private:
    mutable QMutex m_mutex;
    Result<QList<RecognizedLine>, QString> m_result = QList<RecognizedLine>{};
    int m_calls = 0;
    int m_releases = 0;
    bool m_holdsEngine = false;
    bool m_onMainThread = false;
    QSize m_lastSize;
};
