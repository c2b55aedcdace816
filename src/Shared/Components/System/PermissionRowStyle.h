#pragma once

#include <QColor>
#include <QString>

// The look of a permission row in one place, so the rows can be restyled without touching their
// behaviour.
class PermissionRowStyle
{
public:
    static QString cardStyleSheet();
    static QString badgeStyleSheet(bool granted);
    static QString titleStyleSheet();
    static QString descriptionStyleSheet();
    static QString grantedStyleSheet();
    static QString noteStyleSheet();
    static QString buttonStyleSheet();
};
