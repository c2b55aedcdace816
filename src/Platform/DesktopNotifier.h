#pragma once

#include <QObject>
#include <QString>

// Desktop notifications (org.freedesktop.Notifications). Fire and forget: a desktop without a
// notification server simply shows nothing.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void notify(const QString& title, const QString& body) = 0;
};
