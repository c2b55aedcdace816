#pragma once

#include <QList>
#include <QString>

// One key cap of the wizard's on-screen keyboard: its printed label, the Linux key codes it stands
// for (it counts as held or chosen when any of them is), its width and its label's point size.
// `id` is the label, or the label, "_" and the first code when it has codes (Q_16, _57).
struct KKey
{
    static constexpr double kDefaultWidth = 48;
    static constexpr double kDefaultFontSize = 16;

    KKey(QString label, QList<int> codes, double width = kDefaultWidth, double fontSize = kDefaultFontSize);

    QString id;
    QString label;
    QList<int> keyCodes;
    double width;
    double fontSize;
};
