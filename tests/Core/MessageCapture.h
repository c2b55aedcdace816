#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the messages Qt's logging delivers while it exists (all categories and levels that
// are enabled), and restores the previous handler afterwards. One at a time per process.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages() const;

private:
    QtMessageHandler m_previous;
};
