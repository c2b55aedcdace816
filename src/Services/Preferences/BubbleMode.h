#pragma once

#include <QList>
#include <QString>

#include <optional>

// Where the recording indicator bubble may show: over every application, over the chosen ones
// only, or nowhere. Stored by its raw value.
enum class BubbleMode
{
    everywhere,
    selectedApps,
    disabled,
};

QString bubbleModeRawValue(BubbleMode mode);
// Exact, case-sensitive match of a raw value; none for any other text.
std::optional<BubbleMode> bubbleModeFromRawValue(const QString& rawValue);
// The title shown to the user, translated through the string tables.
QString bubbleModeDisplayName(BubbleMode mode);
QList<BubbleMode> allBubbleModes();
