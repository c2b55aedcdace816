#pragma once

#include <QObject>

// Whether the machine has a usable network path, as its consumers read it (the sign-in view
// model reports itself offline while it is false). isConnectedChanged follows every report,
// equal values included.
class NetworkReachabilityObserving : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)

public:
    using QObject::QObject;

    virtual bool isConnected() const = 0;

signals:
    void isConnectedChanged(bool isConnected);
};
