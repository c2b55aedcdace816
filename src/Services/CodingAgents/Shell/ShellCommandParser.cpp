#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include "Services/CodingAgents/Shell/ShellCommandWords.h"
#include "Services/CodingAgents/Shell/ShellLineText.h"
#include "Services/CodingAgents/Shell/ShellSubstitutionEnds.h"

#include <QSet>

namespace ShellCommandParser {

namespace {

bool expandsInWord(const QString& c, bool wordEmpty)
{
    static const QSet<QString> globs{QStringLiteral("$"), QStringLiteral("*"), QStringLiteral("?"),
                                     QStringLiteral("["), QStringLiteral("{")};
    return globs.contains(c) || (wordEmpty && c == QLatin1String("~"));
}

struct Heredoc
{
    QString word;
    bool tabs = false;
    bool quoted = false;
};

// The characters of one text and where its substitutions end.
struct Text
{
    explicit Text(QStringList text) : chars(std::move(text)), ends(chars) {}

    const QStringList chars;
    const ShellSubstitutionEnds ends;
};

bool readAt(const Text& text, qsizetype begin, qsizetype end, int depth, Reading& out);

// One reading of one stretch of a text (a line, or the text of a substitution in it): the state
// of the reader while it goes through the characters. It adds what it read to the reading of the
// whole line: redirections as it meets them, names and commands once it has read all.
class LineReader
{
public:
    LineReader(const Text& text, qsizetype begin, qsizetype end, int depth, Reading& out)
        : m_text(text), m_chars(text.chars), m_begin(begin), m_end(end), m_depth(depth), m_out(out)
    {}

    bool run()
    {
        qsizetype i = m_begin;
        while (i < m_end) {
            const std::optional<qsizetype> next = step(i);
            if (!next || m_unreadable) {
                return false;
            }
            i = *next;
        }
        if (!endCommand() || m_skipNext || m_unreadable || !m_heredocs.isEmpty() || m_pendingHeredoc) {
            return false;
        }
        for (const QList<Word>& command : std::as_const(m_simpleCommands)) {
            QStringList texts;
            for (const Word& word : command) {
                texts.append(word.text);
            }
            if (const std::optional<QString> name = commandName(texts)) {
                m_out.names.append(*name);
            }
        }
        m_out.commands += m_simpleCommands;
        return true;
    }

private:
    const QString& at(qsizetype i) const { return m_chars.at(i); }
    bool is(qsizetype i, QLatin1String c) const { return i < m_end && m_chars.at(i) == c; }

    // The first c at or after from in this stretch; -1 for none.
    qsizetype find(QLatin1String c, qsizetype from) const
    {
        for (qsizetype j = from; j < m_end; ++j) {
            if (m_chars.at(j) == c) {
                return j;
            }
        }
        return -1;
    }

    void append(const QString& text)
    {
        m_word.text += text;
        m_hasWord = true;
    }

    // Text written as it is, outside quotes: it extends the word's literal beginning.
    void appendLiteral(const QString& text)
    {
        if (m_word.literal == m_word.text.size()) {
            m_word.literal += text.size();
        }
        append(text);
    }

    // A redirection or here-document operator: bash wants the word the one before it still waits
    // for, or a here-document's delimiter, and reports a syntax error; none is read here either.
    bool awaitingWord() const { return !m_hasWord && (m_skipNext || m_pendingHeredoc.has_value()); }

    std::optional<qsizetype> step(qsizetype i)
    {
        const QString& c = at(i);
        // bash takes a "-" right after ">&" or "<&" as a token of its own (the descriptor closed):
        // what follows it starts a word.
        if (c == QLatin1String("-") && m_skipNext && m_duplication && !m_hasWord) {
            m_skipNext = false;
            return i + 1;
        }
        if (c == QLatin1String("\\")) {
            if (is(i + 1, QLatin1String("\n"))) {
                return i + 2;
            }
            // A backslash that ends the line stands for itself.
            append(i + 1 < m_end ? at(i + 1) : c);
            // An escaped character quotes a here-document's delimiter, as quotes do.
            m_quoted = true;
            return i + 2;
        }
        // The shell takes a here-document's delimiter as written, substitutions included, and
        // drops the "$" of $'…' and $"…": with either, the two would wait for different lines.
        if (m_pendingHeredoc && (c == QLatin1String("$") || c == QLatin1String("`"))) {
            return std::nullopt;
        }
        if (c == QLatin1String("$") && is(i + 1, QLatin1String("'"))) {
            return ansiQuoted(i + 1);
        }
        if (c == QLatin1String("$") && !plainExpansion(i)) {
            return std::nullopt;
        }
        if (c == QLatin1String("'")) {
            const qsizetype close = find(QLatin1String("'"), i + 1);
            if (close < 0) {
                return std::nullopt;
            }
            append(m_chars.mid(i + 1, close - i - 1).join(QString()));
            m_quoted = true;
            return close + 1;
        }
        if (c == QLatin1String("\"")) {
            return doubleQuoted(i);
        }
        if (c == QLatin1String("`")) {
            return substituted(backtick(i));
        }
        if ((c == QLatin1String("$") || c == QLatin1String("<") || c == QLatin1String(">")) &&
            is(i + 1, QLatin1String("("))) {
            // What ">(…)" reads comes from whoever writes to the name it stands for.
            if (c == QLatin1String(">")) {
                m_out.piped.append(QList<Word>());
            }
            return substituted(substitution(i + 1));
        }
        if (c == QLatin1String("<") && is(i + 1, QLatin1String("<")) && i + 2 < m_end &&
            at(i + 2) != QLatin1String("<")) {
            if (awaitingWord() || !takeDescriptor()) {
                return std::nullopt;
            }
            endWord();
            qsizetype next = i + 2;
            const bool tabs = is(next, QLatin1String("-"));
            if (tabs) {
                ++next;
            }
            m_pendingHeredoc = tabs;
            m_commandHasHeredoc = true;
            return next;
        }
        if (c == QLatin1String(">") || c == QLatin1String("<")) {
            return redirection(i);
        }
        if (c == QLatin1String(";") || c == QLatin1String("\n") || c == QLatin1String("|") ||
            c == QLatin1String("&") || c == QLatin1String("(") || c == QLatin1String(")")) {
            return separator(i);
        }
        if (c == QLatin1String(" ") || c == QLatin1String("\t")) {
            endWord();
            return i + 1;
        }
        if (c == QLatin1String("#") && !m_hasWord) {
            const qsizetype feed = find(QLatin1String("\n"), i);
            return feed < 0 ? m_end : feed;
        }
        if (expandsInWord(c, m_word.text.isEmpty())) {
            m_word.dynamic = true;
        }
        if (c == QLatin1String("$")) {
            append(c);
        } else {
            appendLiteral(c);
        }
        return i + 1;
    }

    // $'…': bash decodes its backslash escapes, and a backslash keeps a quote inside it. The
    // decoded text is not worked out here: the word counts as one the shell changes.
    std::optional<qsizetype> ansiQuoted(qsizetype open)
    {
        m_word.text += QLatin1Char('$');
        qsizetype j = open + 1;
        while (j < m_end && at(j) != QLatin1String("'")) {
            const bool escape = at(j) == QLatin1String("\\") && j + 1 < m_end;
            // dash has no $'…': to it the quote after the backslash closes the text.
            if (escape && at(j + 1) == QLatin1String("'")) {
                return std::nullopt;
            }
            m_word.text += at(j);
            if (escape) {
                m_word.text += at(j + 1);
            }
            j += escape ? 2 : 1;
        }
        if (j >= m_end) {
            return std::nullopt;
        }
        m_word.dynamic = true;
        m_hasWord = true;
        m_quoted = true;
        return j + 1;
    }

    std::optional<qsizetype> substituted(std::optional<qsizetype> end)
    {
        if (!end) {
            return std::nullopt;
        }
        append(QStringLiteral("_"));
        m_word.dynamic = true;
        return end;
    }

    std::optional<qsizetype> doubleQuoted(qsizetype open)
    {
        qsizetype j = open + 1;
        while (true) {
            if (j >= m_end) {
                return std::nullopt;
            }
            const QString& c = at(j);
            if (c == QLatin1String("\"")) {
                break;
            }
            if (c == QLatin1String("\\")) {
                j = escapedInDoubleQuotes(j);
                continue;
            }
            if (c == QLatin1String("$") && (m_pendingHeredoc || !plainExpansion(j))) {
                return std::nullopt;
            }
            if (c == QLatin1String("`") && m_pendingHeredoc) {
                return std::nullopt;
            }
            std::optional<qsizetype> end;
            if (c == QLatin1String("$") && is(j + 1, QLatin1String("("))) {
                end = substitution(j + 1);
            } else if (c == QLatin1String("`")) {
                end = backtick(j);
            } else {
                if (c == QLatin1String("$")) {
                    m_word.dynamic = true;
                }
                m_word.text += c;
                ++j;
                continue;
            }
            if (!end) {
                return std::nullopt;
            }
            m_word.text += QLatin1Char('_');
            m_word.dynamic = true;
            j = *end;
        }
        m_hasWord = true;
        m_quoted = true;
        return j + 1;
    }

    // A backslash in "…" escapes only "$", "`", a double quote, itself and a line feed (which it
    // removes, as a continuation); before anything else it stays as written.
    qsizetype escapedInDoubleQuotes(qsizetype backslash)
    {
        static const QSet<QString> escaped{QStringLiteral("$"), QStringLiteral("`"), QStringLiteral("\""),
                                           QStringLiteral("\\")};
        if (backslash + 1 >= m_end) {
            return backslash + 1;
        }
        const QString& next = at(backslash + 1);
        if (next == QLatin1String("\n")) {
            return backslash + 2;
        }
        if (escaped.contains(next)) {
            m_word.text += next;
            return backslash + 2;
        }
        m_word.text += QLatin1Char('\\');
        return backslash + 1;
    }

    // The word written right against a redirection operator: a descriptor number of one ASCII
    // digit, unquoted, is no word. Longer runs are refused, since bash takes "12>x" for descriptor
    // 12 and dash for the word "12", and so is "{name}>", with which bash assigns a variable.
    bool takeDescriptor()
    {
        m_descriptor = -1;
        if (!m_hasWord) {
            return true;
        }
        const QString& text = m_word.text;
        const bool literal = m_word.literal == text.size();
        if (literal && isAsciiDigits(text)) {
            if (text.size() > 1) {
                return false;
            }
            m_descriptor = text.toInt();
            m_word = {};
            m_hasWord = false;
            m_quoted = false;
            return true;
        }
        return !(text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')));
    }

    // bash's operators: "<", "<<<", "<>", "<&", ">", ">>", ">|", ">&" ("<<" and "<(" are read
    // before). Another operator right after one is a syntax error to bash.
    std::optional<qsizetype> redirection(qsizetype i)
    {
        if (awaitingWord() || !takeDescriptor()) {
            return std::nullopt;
        }
        endWord();
        const QString& first = at(i);
        QString op = first;
        qsizetype j = i + 1;
        const bool output = first == QLatin1String(">");
        if (is(j, QLatin1String("&"))) {
            awaitTarget(op + QLatin1Char('&'), true);
            return j + 1;
        }
        if ((output && (is(j, QLatin1String(">")) || is(j, QLatin1String("|")))) ||
            (!output && is(j, QLatin1String(">")))) {
            op += at(j++);
        } else if (!output && is(j, QLatin1String("<")) && is(j + 1, QLatin1String("<"))) {
            op += QStringLiteral("<<");
            j += 2;
        }
        if (is(j, QLatin1String("<")) || is(j, QLatin1String(">")) || is(j, QLatin1String("&"))) {
            return std::nullopt;
        }
        awaitTarget(op, false);
        return j;
    }

    void awaitTarget(const QString& op, bool duplication)
    {
        m_skipNext = true;
        m_redirectionOp = op;
        m_redirectionDescriptor = m_descriptor;
        m_duplication = duplication;
    }

    std::optional<qsizetype> separator(qsizetype i)
    {
        const QString& c = at(i);
        if (awaitingWord()) {
            return std::nullopt;
        }
        if (c == QLatin1String("&") && is(i + 1, QLatin1String(">"))) {
            endWord();
            qsizetype j = i + 1;
            QString op = QStringLiteral("&>");
            if (is(j + 1, QLatin1String(">"))) {
                op += QLatin1Char('>');
                ++j;
            }
            if (is(j + 1, QLatin1String("<")) || is(j + 1, QLatin1String(">")) ||
                is(j + 1, QLatin1String("&"))) {
                return std::nullopt;
            }
            m_descriptor = -1;
            awaitTarget(op, false);
            m_endsCommand = true;
            return j + 1;
        }
        // "((" opens an arithmetic command, where "<<" is a shift and no here-document.
        if (c == QLatin1String("(") && is(i + 1, QLatin1String("("))) {
            return std::nullopt;
        }
        const bool orList = c == QLatin1String("|") && is(i + 1, QLatin1String("|"));
        if (c == QLatin1String("|") && !orList) {
            endWord();
            m_out.piped.append(m_words);
        }
        if (!endCommand()) {
            return std::nullopt;
        }
        if (orList) {
            return i + 2;
        }
        if (c == QLatin1String("\n") && !m_heredocs.isEmpty()) {
            return skipHeredocs(i + 1);
        }
        return i + 1;
    }

    void endWord()
    {
        if (m_hasWord) {
            if (m_pendingHeredoc) {
                m_heredocs.append({m_word.text, *m_pendingHeredoc, m_quoted});
                m_pendingHeredoc.reset();
            } else if (m_skipNext) {
                const Redirection redirection{m_redirectionOp, m_word, m_redirectionDescriptor};
                if (!m_duplication || !duplicatesDescriptor(m_word)) {
                    m_out.redirections.append(redirection);
                }
                if (feedsInput(redirection)) {
                    m_out.inputs.append(redirection);
                }
                m_skipNext = false;
            } else if (m_endsCommand) {
                // dash reads "&>" as "&" and ">": the words after its target are a command of
                // their own to dash, and arguments to bash.
                m_unreadable = true;
            } else {
                m_words.append(m_word);
            }
        }
        m_word = {};
        m_hasWord = false;
        m_quoted = false;
    }

    // A redirection that reads, or moves a descriptor onto the standard input.
    static bool feedsInput(const Redirection& redirection)
    {
        return redirection.op.startsWith(QLatin1Char('<')) ||
               (redirection.op == QLatin1String(">&") && redirection.descriptor == 0);
    }

    // False when the command carries a here-document but is no plain command: only there do the
    // shell and this reader agree on where the body is.
    bool endCommand()
    {
        endWord();
        const bool readable = (!m_commandHasHeredoc || isPlainCommand(m_words)) && prefixIsLiteral(m_words);
        if (!m_words.isEmpty()) {
            m_simpleCommands.append(m_words);
        }
        m_words.clear();
        m_commandHasHeredoc = false;
        m_endsCommand = false;
        return readable;
    }

    // A program run with its arguments, after nothing but assignments.
    static bool isPlainCommand(const QList<Word>& words)
    {
        QStringList texts;
        for (const Word& word : words) {
            texts.append(word.text);
        }
        const std::optional<qsizetype> program = programWordIndex(texts);
        if (!program || texts.at(*program) == QLatin1String("[[")) {
            return false;
        }
        for (qsizetype index = 0; index < *program; ++index) {
            if (!isAssignment(texts.at(index))) {
                return false;
            }
        }
        return true;
    }

    // "$" starts an expansion the shell may evaluate as code: "$((" and "$[" (arithmetic, where
    // "<<" is a shift and subscripts run substitutions) and "${" other than a bare "${name}"
    // (operators such as @P, ! or subscripts evaluate the value). Those are refused.
    bool plainExpansion(qsizetype dollar) const
    {
        if (is(dollar + 1, QLatin1String("[")) ||
            (is(dollar + 1, QLatin1String("(")) && is(dollar + 2, QLatin1String("(")))) {
            return false;
        }
        if (!is(dollar + 1, QLatin1String("{"))) {
            return true;
        }
        QString name;
        for (qsizetype j = dollar + 2; j < m_end; ++j) {
            if (at(j) == QLatin1String("}")) {
                return isParameterName(name);
            }
            name += at(j);
        }
        return false;
    }

    // Reads the text between begin and end one level deeper, into the same reading.
    bool absorb(const Text& text, qsizetype begin, qsizetype end)
    {
        return readAt(text, begin, end, m_depth + 1, m_out);
    }

    // A substitution's text runs to the ")" closing the "(" at open, within this stretch.
    std::optional<qsizetype> substitution(qsizetype open)
    {
        return readInner(open, m_text.ends.closingParenthesis(open));
    }

    std::optional<qsizetype> backtick(qsizetype open)
    {
        return readInner(open, m_text.ends.closingBacktick(open));
    }

    std::optional<qsizetype> readInner(qsizetype open, qsizetype close)
    {
        if (close < 0 || close >= m_end || !absorb(m_text, open + 1, close)) {
            return std::nullopt;
        }
        return close + 1;
    }

    std::optional<qsizetype> skipHeredocs(qsizetype from)
    {
        qsizetype index = from;
        const qsizetype n = m_end;
        for (const Heredoc& heredoc : std::as_const(m_heredocs)) {
            bool expands = false;
            while (true) {
                if (index >= n) {
                    return std::nullopt;
                }
                qsizetype feed = find(QLatin1String("\n"), index);
                if (feed < 0) {
                    feed = n;
                }
                QString line = m_chars.mid(index, feed - index).join(QString());
                index = feed < n ? feed + 1 : n;
                if (heredoc.tabs) {
                    qsizetype tabs = 0;
                    while (tabs < line.size() && line.at(tabs) == QLatin1Char('\t')) {
                        ++tabs;
                    }
                    line.remove(0, tabs);
                }
                if (line == heredoc.word) {
                    break;
                }
                if (!heredoc.quoted && (line.contains(QLatin1Char('$')) || line.contains(QLatin1Char('`')))) {
                    expands = true;
                    line.remove(QLatin1Char('"'));
                    const Text body(
                        *ShellLineText::characters(QStringLiteral("echo \"") + line + QLatin1Char('"')));
                    if (!absorb(body, 0, body.chars.size())) {
                        return std::nullopt;
                    }
                }
            }
            m_out.inputs.append({QStringLiteral("<<"), Word{heredoc.word, expands}});
        }
        m_heredocs.clear();
        return index;
    }

    const Text& m_text;
    const QStringList& m_chars;
    const qsizetype m_begin;
    const qsizetype m_end;
    const int m_depth;
    Reading& m_out;
    QList<QList<Word>> m_simpleCommands;
    QList<Word> m_words;
    Word m_word;
    bool m_hasWord = false;
    bool m_quoted = false;
    bool m_skipNext = false;
    QString m_redirectionOp;
    // The descriptor written before the last redirection operator, and before the awaited one's.
    int m_descriptor = -1;
    int m_redirectionDescriptor = -1;
    // The awaited target follows ">&" or "<&": a descriptor there is no file.
    bool m_duplication = false;
    // The command's last redirection was "&>": no word may follow in it.
    bool m_endsCommand = false;
    // Something was read that bash and this reader (or dash) read differently.
    bool m_unreadable = false;
    std::optional<bool> m_pendingHeredoc;
    bool m_commandHasHeredoc = false;
    QList<Heredoc> m_heredocs;
};

// Refused at once past the deepest level, before any of the stretch is read. A stretch that
// cannot be read leaves the whole line unread: what it added to the reading goes with it.
bool readAt(const Text& text, qsizetype begin, qsizetype end, int depth, Reading& out)
{
    return depth <= kMaxDepth && LineReader(text, begin, end, depth, out).run();
}

std::optional<Reading> readCharacters(const QString& line)
{
    const std::optional<QStringList> chars = ShellLineText::characters(line);
    if (!chars) {
        return std::nullopt;
    }
    const Text text(*chars);
    Reading reading;
    if (!readAt(text, 0, text.chars.size(), 0, reading)) {
        return std::nullopt;
    }
    return reading;
}

} // namespace

// bash removes a backslash-newline before it reads the words, but not inside single quotes, $'…',
// comments and the bodies of quoted here-documents. The line is read with all of them removed and
// as written (where the reader removes them as bash does outside those): both must read the same.
std::optional<Reading> read(const QString& line)
{
    const std::optional<Reading> reading = readCharacters(line);
    if (!reading || !line.contains(QLatin1String("\\\n"))) {
        return reading;
    }
    const std::optional<Reading> joined = readCharacters(ShellLineText::withoutContinuations(line));
    if (joined != reading) {
        return std::nullopt;
    }
    return reading;
}

std::optional<QStringList> commandNames(const QString& line)
{
    const std::optional<Reading> reading = read(line);
    if (!reading) {
        return std::nullopt;
    }
    return reading->names;
}

} // namespace ShellCommandParser
