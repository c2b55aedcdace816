/*
 * Walks a line by UTF-16 units, either to split it into code points, giving up at the first unit
 * it refuses, or to drop each continuation.
 */
#include "Services/CodingAgents/Shell/ShellLineText.h"

namespace ShellLineText {

namespace {

bool isRefusedControl(char16_t unit)
{
    if (unit == u'\t' || unit == u'\n') {
        return false;
    }
    // Covers 0x00 to 0x1f, less the two let through above, and 0x7f to 0x9f.
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

} // namespace

std::optional<QStringList> characters(const QString& line)
{
    QStringList result;
    result.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar unit = line.at(i);
        if (unit.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            result.append(line.mid(i, 2));
            ++i;
            continue;
        }
        // Whole pairs were taken above, so a surrogate seen here has no partner.
        if (unit.isSurrogate() || isRefusedControl(unit.unicode())) {
            return std::nullopt;
        }
        result.append(QString(unit));
    }
    return result;
}

QString withoutContinuations(const QString& line)
{
    QString result;
    result.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char('\\') || i + 1 >= line.size()) {
            result.append(line.at(i));
            continue;
        }
        if (line.at(i + 1) != QLatin1Char('\n')) {
            // A backslash is taken together with the character after it, so the second of two
            // backslashes cannot begin a continuation.
            result.append(line.mid(i, 2));
        }
        ++i;
    }
    return result;
}

} // namespace ShellLineText
