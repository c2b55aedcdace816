#include "HeadlessCage.h"

#include <QStandardPaths>

bool HeadlessCage::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("cage")).isEmpty();
}

std::optional<QStringList> HeadlessCage::commandLine(const QTemporaryDir&)
{
    // Its program is XWayland's first client, then waits until its input ends: the compositor's
    // input is the test's pipe, so it ends at the latest with the test (never left behind).
    return QStringList{QStringLiteral("cage"), QStringLiteral("-d"),
                       QStringLiteral("--"),   QStringLiteral("sh"),
                       QStringLiteral("-c"),   announceXWayland() + QStringLiteral("; exec cat")};
}
