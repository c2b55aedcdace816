/*
 * Derives a picture file name from an entry's section, name and state.
 */
#include "GalleryEntry.h"

#include <QRegularExpression>

QString GalleryEntry::fileName() const
{
    static const QRegularExpression unsafe(QStringLiteral("[^a-z0-9]+"));
    // Lower case comes first because the pattern keeps only a-z and digits. "Overlay", "Result
    // panel" and "calendar, long" give "overlay-result-panel-calendar-long.png"; the comma and
    // space form one run and so one hyphen.
    QString stem = (section + QLatin1Char('-') + name + QLatin1Char('-') + state).toLower();
    stem.replace(unsafe, QStringLiteral("-"));
    return stem + QStringLiteral(".png");
}
