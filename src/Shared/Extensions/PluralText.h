#pragma once

#include <QString>

// A count in words for every interface language. The texts are written with the three Russian
// forms apart by '|' (one, few, many: "%n день|%n дня|%n дней") and looked up with the count
// (tr(text, nullptr, n)); a string table gives each other language its own plural forms, which
// come back without '|'. pick() takes the Russian form out when the text came back as written.
struct PluralText
{
    static QString pick(const QString& lookedUp, qint64 n);
    // 0 for one (1, 21, 101), 1 for few (2-4, 22-24), 2 for many (0, 5-20, 25-30, 111).
    static int russianForm(qint64 n);
};
