/*
 * Picks the Russian noun form for a count: 1 and 21 share one, 3 takes another.
 */
#include "Features/AppStyles/AppPlural.h"

#include <QCoreApplication>

QString AppPlural::apps(int count)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    const char* word = "приложений";
    // 111 ends in 1, but its last two digits keep the default.
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) {
            word = "приложение";
        } else if (last >= 2 && last <= 4) {
            word = "приложения";
        }
    }
    return QStringLiteral("%1 %2").arg(count).arg(QCoreApplication::translate("AppPlural", word));
}
