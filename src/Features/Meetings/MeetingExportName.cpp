/*
 * Both builders pass only the title through cleanTitle and append the extension or the word
 * unchanged.
 */
#include "Features/Meetings/MeetingExportName.h"

QString MeetingExportName::cleanTitle(const QString& title)
{
    QString clean;
    clean.reserve(title.size());
    for (const QChar c : title) {
        // With the extension "mp4", the title "Q1/Q2" comes out as "Q1-Q2.mp4".
        if (c == QLatin1Char('/')) {
            clean += QLatin1Char('-');
        } else if (c.category() != QChar::Other_Control) {
            clean += c;
        }
    }
    return clean;
}

QString MeetingExportName::media(const QString& title, const QString& extension)
{
    return cleanTitle(title) + QLatin1Char('.') + extension;
}

QString MeetingExportName::document(const QString& title, const QString& word)
{
    return cleanTitle(title) + QStringLiteral(" — ") + word + QStringLiteral(".pdf");
}
