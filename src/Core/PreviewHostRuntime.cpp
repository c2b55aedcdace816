/*
 * Reads the environment on each call; only exactly "1" counts.
 */
#include "Core/PreviewHostRuntime.h"

#include <QByteArray>
#include <QtGlobal>

bool PreviewHostRuntime::isRunningForPlaygrounds()
{
    return qgetenv("XCODE_RUNNING_FOR_PLAYGROUNDS") == QByteArrayLiteral("1");
}
