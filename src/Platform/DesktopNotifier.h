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
    // A notification posted under an identifier takes the place of the one shown before under
    // the same identifier, if the desktop still shows it.
    virtual void notify(const QString& identifier, const QString& title, const QString& body) = 0;
};
