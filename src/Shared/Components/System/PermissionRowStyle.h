#pragma once

#include "Shared/Styles/DSShadow.h"

#include <QColor>
#include <QFont>
#include <QString>

// The look of a permission row in one place, so the rows can be restyled without touching their
// behaviour: a white card on the application's palette, a green badge when granted and an orange
// one when not.
class PermissionRowStyle
{
public:
    static constexpr int kBadgeSize = 38;

    static QColor badgeFill(bool granted);
    static QColor badgeSymbolColor(bool granted);
    static QFont badgeSymbolFont();

    static QString cardStyleSheet();
    static QString titleStyleSheet();
    static QString descriptionStyleSheet();
    static QString grantedStyleSheet();
    static QString noteStyleSheet();
    static QString buttonStyleSheet();
    static QString badgeStyleSheet(bool granted);

    static constexpr double kCardRadius = 14;
    // The card's faint shadow, which its parent paints around it.
    static DSShadow cardShadow();
};
