/*
 * Picks one of three '|'-separated forms by the last two digits of the count.
 */
#include "Shared/Extensions/PluralText.h"

#include <QStringList>

QString PluralText::pick(const QString& lookedUp, qint64 n)
{
    const QStringList forms = lookedUp.split(QLatin1Char('|'));
    if (forms.size() != 3) {
        return lookedUp;
    }
    return forms.at(russianForm(n));
}

int PluralText::russianForm(qint64 n)
{
    const qint64 tens = (n < 0 ? -n : n) % 100;
    const qint64 ones = tens % 10;
    // 21 passes, but 11 and 111 leave 11 in `tens` and fall through to 2.
    if (ones == 1 && tens != 11) {
        return 0;
    }
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) {
        return 1;
    }
    return 2;
}
