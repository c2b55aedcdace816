#pragma once

#include <QObject>

// Tells when the machine has woken from sleep, on the main thread.
class WakeSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;

signals:
    void woke();
};
