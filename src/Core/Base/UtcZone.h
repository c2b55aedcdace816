#pragma once

#include <QTimeZone>

// UTC as a date-time's zone. Qt 6.5 gave QTimeZone a plain UTC that behaves as Qt::UTC always
// did (its date-times print "Z"), and Qt 6.8 deprecates the Qt::TimeSpec forms; before 6.5
// QTimeZone::utc() is a named zone whose date-times print "+00:00", so Qt::UTC stays there.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
inline QTimeZone utcZone()
{
    return QTimeZone(QTimeZone::UTC);
}
#else
constexpr Qt::TimeSpec utcZone()
{
    return Qt::UTC;
}
#endif
