/*
 * Collects Qt's log messages in one list shared by the process, because the handler Qt takes is a
 * plain function without state; the mutex covers messages from several threads.
 */
#include "MessageCapture.h"

#include <mutex>

namespace {

std::mutex g_mutex;
QStringList g_messages;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::lock_guard lock(g_mutex);
    g_messages.append(message);
}

} // namespace

MessageCapture::MessageCapture()
{
    std::lock_guard lock(g_mutex);
    g_messages.clear();
    m_previous = qInstallMessageHandler(capture);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList MessageCapture::messages() const
{
    std::lock_guard lock(g_mutex);
    return g_messages;
}
