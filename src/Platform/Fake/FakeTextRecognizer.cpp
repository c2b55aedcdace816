/*
 * Returns the preset answer whatever the picture shows, noting its size under the mutex the
 * accessors share.
 */
#include "Platform/Fake/FakeTextRecognizer.h"

#include <QCoreApplication>
#include <QThread>

Result<QList<RecognizedLine>, QString> FakeTextRecognizer::recognize(const QImage& image)
{
    const QMutexLocker locker(&m_mutex);
    ++m_calls;
    m_holdsEngine = true;
    m_lastSize = image.size();
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // Stays set once any call came from the main thread, even if later ones do not.
        m_onMainThread = true;
    }
    return m_result;
}
