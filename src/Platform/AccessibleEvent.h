#pragma once

#include "Platform/AccessibleTree.h"

#include <QMetaType>
#include <QString>

// An event an application sent on the accessibility bus: its AT-SPI name without the detail
// ("object:text-changed"), the detail ("insert", "focused", ...; may be empty) and the object it
// is about.
struct AccessibleEvent
{
    QString kind;
    QString detail;
    AccessibleRef source;
};

Q_DECLARE_METATYPE(AccessibleEvent)
