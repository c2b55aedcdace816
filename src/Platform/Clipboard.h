#pragma once

#include <QObject>
#include <QString>

// The desktop clipboard (the CLIPBOARD selection on X11). Main thread only.
class Clipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};
