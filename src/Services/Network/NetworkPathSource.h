#pragma once

#include <QObject>

// The system's view of the network path: once started it reports the current path soon after,
// then every change of it, on the main thread. A source that cannot watch anything never reports
// and counts the path as usable.
class NetworkPathSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start() = 0;
    // The last reported status; true before the first report.
    virtual bool isSatisfied() const = 0;

signals:
    void pathUpdated(bool satisfied);
};
