/*
 * Maps bubble modes to stored strings and translated titles, and back from strings. Parsing tries
 * each listed mode against the raw-value switch, so both directions share one spelling.
 */
#include "Services/Preferences/BubbleMode.h"

#include <QCoreApplication>

QString bubbleModeRawValue(BubbleMode mode)
{
    switch (mode) {
    case BubbleMode::everywhere:
        return QStringLiteral("everywhere");
    case BubbleMode::selectedApps:
        return QStringLiteral("selectedApps");
    case BubbleMode::disabled:
        return QStringLiteral("disabled");
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // warn about an unhandled one.
    return QString();
}

std::optional<BubbleMode> bubbleModeFromRawValue(const QString& rawValue)
{
    for (BubbleMode mode : allBubbleModes()) {
        if (bubbleModeRawValue(mode) == rawValue) {
            return mode;
        }
    }
    return std::nullopt;
}

QString bubbleModeDisplayName(BubbleMode mode)
{
    switch (mode) {
    case BubbleMode::everywhere:
        return QCoreApplication::translate("BubbleMode", "Везде");
    case BubbleMode::selectedApps:
        return QCoreApplication::translate("BubbleMode", "В приложениях");
    case BubbleMode::disabled:
        return QCoreApplication::translate("BubbleMode", "Выключен");
    }
    return QString();
}

QList<BubbleMode> allBubbleModes()
{
    // A mode left out here would still save but not parse back.
    return {BubbleMode::everywhere, BubbleMode::selectedApps, BubbleMode::disabled};
}
