#pragma once

#include <QObject>
#include <QString>

// Shows a file in the desktop's file manager, selected in its folder. Main thread only; nothing is
// reported: a desktop without a file manager that can select shows the folder instead, if it can.
class FileRevealer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void reveal(const QString& path) = 0;
};
