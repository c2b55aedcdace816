#pragma once

#include <QString>

// The figures of the statistics screens. Pure functions, callable from any thread.
class DSNumberFormat
{
public:
    // Rounded half away from zero; groups of three digits split by U+0020; U+2212 for minus.
    // Values that are not finite or do not fit 64 bits give "—".
    static QString grouped(double value);
    // printf "%.1fч": a full stop whatever the locale; negatives keep the hyphen-minus.
    static QString hoursDecimal(double hours);
    // "%dч %02dм" from minutes rounded half away from zero. Out of range gives "—".
    static QString hoursMinutes(double minutes);

    static const QString kUnavailable;
};
