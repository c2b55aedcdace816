#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects the messages of one logging category while it lives.
class LogCapture
{
public:
    explicit LogCapture(const char* category);
    ~LogCapture();

    QList<QString> messages() const;
    // The level of each message, in the same order.
    QList<QtMsgType> types() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
};
