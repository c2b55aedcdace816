#pragma once

#include <QString>

// An object of another application's accessibility tree, as far as callers need to name it: its
// accessible name, its role in the toolkit's English wording ("text", "push button", ...), the
// process that owns it and that application's accessible name.
struct AccessibleObject
{
    QString name;
    QString role;
    qint64 processId = 0;
    QString applicationName;

    bool operator==(const AccessibleObject&) const = default;
};
