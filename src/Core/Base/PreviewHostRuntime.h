#pragma once

#include <QByteArray>
#include <QtGlobal>

// Tells a preview host (a process that only renders the interface for design work) from a normal
// launch. The environment is read at every query.
class PreviewHostRuntime
{
public:
    PreviewHostRuntime() = delete;

    // True exactly when XCODE_RUNNING_FOR_PLAYGROUNDS is "1".
    static bool isRunningForPlaygrounds()
    {
        return qgetenv("XCODE_RUNNING_FOR_PLAYGROUNDS") == QByteArrayLiteral("1");
    }
};
