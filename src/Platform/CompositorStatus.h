#pragma once

#include <QObject>

// Whether a compositing manager draws the desktop, so windows with per-pixel alpha show what lies
// behind them. Without one a translucent window's clear pixels come out opaque, and overlay
// windows cut themselves to their outline instead. runningChanged is emitted on the owner's thread
// when a compositor starts or stops.
class CompositorStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void runningChanged(bool running);
};
