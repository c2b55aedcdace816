/*
 * Finds the `notify` line in a TOML text, takes its array apart and puts a rewritten line back at
 * the same place. The scanner in `array` keeps strings as raw source text; `items` decodes them
 * for reading, while `written` joins raw ones again, so the user's spelling survives. The result
 * of `find` goes to `replaced` together with the unchanged text it came from, because the stored
 * offset holds for that text alone. Input the scanner does not accept yields none rather than a
 * partial result.
 */
#include "Services/CodingAgents/Hooks/CodexNotifyLine.h"

#include "Core/Base/Blanks.h"

namespace CodexNotifyLine {

namespace {

struct Array
{
    QStringList tokens;
    QString tail; // after the closing bracket
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

std::optional<Array> array(const QString& line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    qsizetype i = equals + 1;
    while (i < line.size() && isBlank(line.at(i))) {
        ++i;
    }
    if (equals < 0 || i >= line.size() || line.at(i) != QLatin1Char('[')) {
        return std::nullopt;
    }
    Array found;
    ++i;
    for (;;) {
        while (i < line.size() && isBlank(line.at(i))) {
            ++i;
        }
        if (i >= line.size()) {
            return std::nullopt;
        }
        if (line.at(i) == QLatin1Char(']')) {
            found.tail = line.mid(i + 1);
            break;
        }
        if (line.at(i) != QLatin1Char('"')) {
            return std::nullopt;
        }
        qsizetype end = i + 1;
        // A backslash steps over two characters, so in "a\"b" the inner quote does not end the
        // string.
        while (end < line.size() && line.at(end) != QLatin1Char('"')) {
            end += line.at(end) == QLatin1Char('\\') ? 2 : 1;
        }
        if (end >= line.size()) {
            return std::nullopt;
        }
        found.tokens.append(line.mid(i, end - i + 1));
        i = end + 1;
        while (i < line.size() && isBlank(line.at(i))) {
            ++i;
        }
        // The bracket check opens the next round, so a trailing comma as in ["a",] is accepted.
        if (i < line.size() && line.at(i) == QLatin1Char(',')) {
            ++i;
        }
    }
    // An empty array is refused, and after the bracket just blanks or a # comment may follow.
    const QString rest = Blanks::trimmed(found.tail);
    if (found.tokens.isEmpty() || (!rest.isEmpty() && !rest.startsWith(QLatin1Char('#')))) {
        return std::nullopt;
    }
    return found;
}

std::optional<QString> decoded(const QString& token)
{
    const QString body = token.mid(1, token.size() - 2);
    QString item;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body.at(i) != QLatin1Char('\\')) {
            item.append(body.at(i));
            continue;
        }
        if (++i >= body.size()) {
            return std::nullopt;
        }
        const QChar escape = body.at(i);
        // The two strings run in parallel: n is at index 2 of `simple`, and index 2 of `meant` is
        // the line feed.
        static const QString simple = QStringLiteral("btnfr\"\\");
        static const QString meant = QStringLiteral("\b\t\n\f\r\"\\");
        if (const qsizetype at = simple.indexOf(escape); at >= 0) {
            item.append(meant.at(at));
            continue;
        }
        const int digits = escape == QLatin1Char('u') ? 4 : escape == QLatin1Char('U') ? 8 : 0;
        bool ok = false;
        const uint code = body.mid(i + 1, digits).toUInt(&ok, 16);
        if (digits == 0 || body.mid(i + 1, digits).size() != digits || !ok || code > 0x10FFFF) {
            return std::nullopt;
        }
        const char32_t character = code;
        item.append(QString::fromUcs4(&character, 1));
        i += digits;
    }
    return item;
}

} // namespace

std::optional<Found> find(const QString& toml)
{
    qsizetype start = 0;
    while (start <= toml.size()) {
        qsizetype end = toml.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            end = toml.size();
        }
        const QString line = toml.mid(start, end - start);
        const QString trimmed = Blanks::trimmed(line);
        // A table header ends the top level; a `notify` after it would belong to that table.
        if (trimmed.startsWith(QLatin1Char('['))) {
            return std::nullopt;
        }
        if (trimmed.startsWith(QLatin1String("notify")) && trimmed.contains(QLatin1Char('='))) {
            return Found{start, line};
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<QStringList> tokens(const QString& line)
{
    const std::optional<Array> found = array(line);
    return found ? std::optional(found->tokens) : std::nullopt;
}

std::optional<QStringList> items(const QString& line)
{
    const std::optional<QStringList> written = tokens(line);
    if (!written) {
        return std::nullopt;
    }
    QStringList result;
    for (const QString& token : *written) {
        const std::optional<QString> item = decoded(token);
        if (!item) {
            return std::nullopt;
        }
        result.append(*item);
    }
    return result;
}

QString quoted(const QString& item)
{
    QString text = QStringLiteral("\"");
    for (const QChar c : item) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            text += QLatin1Char('\\') + QString(c);
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            text += c;
        }
    }
    return text + QLatin1Char('"');
}

QString written(const QStringList& tokens, const QString& oldLine)
{
    const std::optional<Array> old = array(oldLine);
    const QString tail = old ? old->tail : QString();
    return QStringLiteral("notify = [ ") + tokens.join(QStringLiteral(", ")) + QStringLiteral(" ]") + tail;
}

QString replaced(const QString& toml, const Found& found, const QString& line)
{
    qsizetype length = found.text.size();
    // Removing takes the line feed too, or an empty line would stay; a last line without one has
    // none to take, and the bound keeps `length` inside the text.
    if (line.isEmpty() && found.start + length < toml.size()) {
        ++length; // its line feed
    }
    return QString(toml).replace(found.start, length, line);
}

} // namespace CodexNotifyLine
