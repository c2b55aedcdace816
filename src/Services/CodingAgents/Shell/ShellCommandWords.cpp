/*
 * Classifies the words of one simple command by comparing their text with fixed keyword sets and
 * the NAME=value shape; nothing is kept between calls but those constant sets. LineReader asks
 * about descriptors and parameter names while it goes through the characters, has prefixIsLiteral
 * check each command as it ends, and takes the program names once its whole stretch is read. That
 * order matters: programWordIndex sees plain text and cannot tell a quoted keyword from a bare
 * one, so its answer relies on prefixIsLiteral having accepted the words.
 */
#include "Services/CodingAgents/Shell/ShellCommandWords.h"

#include <QSet>

// The words of a simple command: which names its program, which assign, and a program word's name.
namespace ShellCommandParser {

// Empty text is false, so a quoted empty word right before a redirection operator stays a word and
// is not taken for a descriptor.
bool isAsciiDigits(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// True keeps a target of ">&" or "<&" out of the recorded redirections: "1" and the moving form
// "3-" name descriptors, while "out" names a file. A dynamic word may expand to a file name, so it
// counts as one.
bool duplicatesDescriptor(const Word& word)
{
    if (word.dynamic) {
        return false;
    }
    const QString& text = word.text;
    return text == QLatin1String("-") || isAsciiDigits(text) ||
           (text.endsWith(QLatin1Char('-')) && isAsciiDigits(text.chopped(1)));
}

// False makes endCommand refuse the line. In '"if" ls' the shell runs a program named "if", but
// programWordIndex would pass over that word and report "ls".
bool prefixIsLiteral(const QList<Word>& words)
{
    for (const Word& word : words) {
        if (isKeyword(word.text)) {
            if (word.literal != word.text.size()) {
                return false;
            }
            continue;
        }
        if (!isAssignment(word.text)) {
            return true;
        }
        // The name and its "=" must both be unquoted; the value need not be. x="a b" has literal 2
        // with "=" at 1 and passes; x"="1 has literal 1 and fails.
        if (word.text.indexOf(QLatin1Char('=')) >= word.literal) {
            return false;
        }
    }
    return true;
}

bool isParameterName(const QString& name)
{
    static const QSet<QString> special{QStringLiteral("@"), QStringLiteral("*"), QStringLiteral("#"),
                                       QStringLiteral("?"), QStringLiteral("$"), QStringLiteral("!"),
                                       QStringLiteral("-")};
    if (special.contains(name)) {
        return true;
    }
    if (name.isEmpty()) {
        return false;
    }
    bool digits = true;
    for (const QChar ch : name) {
        const bool ascii = ch.unicode() < 128;
        if (!ascii || !(ch.isLetterOrNumber() || ch == QLatin1Char('_'))) {
            return false;
        }
        digits = digits && ch.isDigit();
    }
    // All digits is a positional parameter, so "10" passes; "1a" is neither that nor a variable
    // name.
    return digits || !name.front().isDigit();
}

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

// "case" is kept out because loopVariable takes the word after one of these as a variable.
const QSet<QString>& headerKeywords()
{
    static const QSet<QString> words{QStringLiteral("for"), QStringLiteral("select")};
    return words;
}

} // namespace

bool isKeyword(const QString& word)
{
    return prefixKeywords().contains(word) || closingKeywords().contains(word) ||
           headerKeywords().contains(word) || word == QLatin1String("case");
}

// For "if x=1 ls -l" this gives 2: the keyword and the assignment are passed over.
std::optional<qsizetype> programWordIndex(const QStringList& words)
{
    bool assigned = false;
    for (qsizetype index = 0; index < words.size(); ++index) {
        const QString& word = words.at(index);
        // After an assignment bash reserves no word: "x=1 {" runs a program named "{".
        if (assigned && !isAssignment(word)) {
            return index;
        }
        assigned = assigned || isAssignment(word);
        // A loop's body arrives as later commands, split off at the separator: "do ls" then yields
        // "ls".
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

// An assignment ends the search, since a "for" after it is an ordinary word.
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
    // Also rejects a leading "=", so the name is never empty when front() reads it.
    if (equals <= 0) {
        return false;
    }
    // bash's names: ASCII only, whatever the locale.
    const auto isLetter = [](QChar ch) {
        return ch == QLatin1Char('_') || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
               (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'));
    };
    const QStringView name = QStringView(word).left(equals);
    if (!isLetter(name.front())) {
        return false;
    }
    for (const QChar ch : name) {
        if (!isLetter(ch) && (ch < QLatin1Char('0') || ch > QLatin1Char('9'))) {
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
    // Trailing slashes go first, so "/usr/bin/" gives "bin"; stopping at one character keeps "//"
    // as "/" instead of an empty name.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    if (trimmed == QLatin1String("/")) {
        return trimmed;
    }
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace ShellCommandParser
