/*
 * Routes Qt's process-wide message handler into mutex-guarded lists that hold one category's
 * messages. The lists are shared by all instances, so captures must not overlap: constructing a
 * second one clears what the first gathered.
 */
#include "LogCapture.h"

#include <QMutex>

namespace {

QMutex mutex;
QByteArray capturedCategory;
QList<QString> captured;
QList<QtMsgType> capturedTypes;

} // namespace

LogCapture::LogCapture(const char* category)
{
    QMutexLocker lock(&mutex);
    capturedCategory = category;
    captured.clear();
    capturedTypes.clear();
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

QList<QString> LogCapture::messages() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

QList<QtMsgType> LogCapture::types() const
{
    QMutexLocker lock(&mutex);
    return capturedTypes;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker lock(&mutex);
    // Messages that do not match are dropped, not passed on to the previous handler.
    if (context.category && capturedCategory == context.category) {
        captured.append(message);
        capturedTypes.append(type);
    }
}
