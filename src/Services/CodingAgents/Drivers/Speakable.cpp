/*
 * Strips each `**`, `__`, backtick and `#`, so "C#" becomes "C".
 */
#include "Services/CodingAgents/Drivers/Speakable.h"

QString speakable(const QString& text)
{
    QString result = text;
    for (const char* mark : {"**", "__", "`", "#"}) {
        result.remove(QLatin1String(mark));
    }
    return result.trimmed();
}
