#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include <QSet>

// The words of a simple command: which names its program, which assign, and a program word's name.
namespace ShellCommandParser {

namespace {

const QSet<QString>& prefixKeywords()
{
    static const QSet<QString> words{QStringLiteral("if"),    QStringLiteral("then"), QStringLiteral("else"),
                                     QStringLiteral("elif"),  QStringLiteral("do"),   QStringLiteral("while"),
                                     QStringLiteral("until"), QStringLiteral("!"),    QStringLiteral("{"),
                                     QStringLiteral("time")};
    return words;
}

const QSet<QString>& closingKeywords()
{
    static const QSet<QString> words{QStringLiteral("fi"), QStringLiteral("done"), QStringLiteral("esac"),
                                     QStringLiteral("}")};
    return words;
}

const QSet<QString>& headerKeywords()
{
    static const QSet<QString> words{QStringLiteral("for"), QStringLiteral("select")};
    return words;
}

} // namespace

std::optional<qsizetype> programWordIndex(const QStringList& words)
{
    for (qsizetype index = 0; index < words.size(); ++index) {
        const QString& word = words.at(index);
        if (headerKeywords().contains(word) || word == QLatin1String("case")) {
            return std::nullopt;
        }
        if (closingKeywords().contains(word) || prefixKeywords().contains(word) || isAssignment(word)) {
            continue;
        }
        if (word == QLatin1String(")")) {
            return std::nullopt;
        }
        return index;
    }
    return std::nullopt;
}

std::optional<QString> loopVariable(const QStringList& words)
{
    for (qsizetype index = 0; index < words.size(); ++index) {
        const QString& word = words.at(index);
        if (headerKeywords().contains(word)) {
            return index + 1 < words.size() ? std::optional(words.at(index + 1)) : std::nullopt;
        }
        if (!closingKeywords().contains(word) && !prefixKeywords().contains(word)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> commandName(const QStringList& words)
{
    const std::optional<qsizetype> index = programWordIndex(words);
    if (!index) {
        return std::nullopt;
    }
    return lastPathComponent(words.at(*index));
}

bool isAssignment(const QString& word)
{
    const qsizetype equals = word.indexOf(QLatin1Char('='));
    if (equals <= 0) {
        return false;
    }
    const auto name = word.left(equals).toUcs4();
    if (QChar::isNumber(name.first())) {
        return false;
    }
    for (const char32_t code : name) {
        if (code != U'_' && !QChar::isLetterOrNumber(code)) {
            return false;
        }
    }
    return true;
}

QString assignedName(const QString& word)
{
    return word.left(word.indexOf(QLatin1Char('=')));
}

QString lastPathComponent(const QString& word)
{
    if (word.isEmpty()) {
        return word;
    }
    QString trimmed = word;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    if (trimmed == QLatin1String("/")) {
        return trimmed;
    }
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace ShellCommandParser
