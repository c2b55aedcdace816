#pragma once

#include <QObject>
#include <QPoint>

// Where the pointer is on the desktop, in the desktop's coordinates. While followed, the position
// is kept from the window system's motion reports, so reading it asks the window system nothing;
// while not followed it is read when asked.
class PointerPosition : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts (true) or stops following the pointer's motion.
    virtual void follow(bool on) = 0;
    virtual QPoint position() const = 0;

signals:
    // The pointer moved while followed; position() has its new place.
    void moved();
};
