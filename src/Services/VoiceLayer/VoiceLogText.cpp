/*
 * Masks and shortens text for the log.
 */
#include "Services/VoiceLayer/VoiceLogText.h"

#include <QRegularExpression>

namespace {

QString maskSecrets(const QString& text)
{
    static const QRegularExpression longWord(
        QStringLiteral(R"((?=[A-Za-z0-9_\-+/=.:]*\d)[A-Za-z0-9_\-+/=.:]{20,})"));
    static const QRegularExpression digits(QStringLiteral(R"(\d[\d \-]{2,}\d)"));
    QString result = text;
    // Long words go first: masking digits first would turn "abcdefgh1234ijklmnopqrst" into
    // "abcdefgh•••ijklmnopqrst" and leave its letters readable.
    result.replace(longWord, QStringLiteral("•••"));
    result.replace(digits, QStringLiteral("•••"));
    return result;
}

} // namespace

namespace VoiceLogText {

QString masked(const QString& text)
{
    // Masked before the final cut, so a key crossing the limit is still matched by its full
    // length.
    QString result = maskSecrets(text.left(kLimit * 4));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (result.size() > kLimit)
        result = result.left(kLimit) + QStringLiteral("…");
    return result;
}

} // namespace VoiceLogText
