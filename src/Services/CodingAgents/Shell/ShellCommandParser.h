#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A small reader of shell command lines, for judging which programs an agent's command runs. It
// never runs, expands or evaluates anything: variables stay as written and a substitution stands in
// its word as the placeholder "_", contributing the commands read from its own text. It splits a
// line into simple commands and also reads the commands inside command, process and backtick
// substitutions and the substitutions of unquoted here-document bodies. A line it cannot read
// completely (an unclosed quote or substitution, a here-document without its delimiter, nesting
// deeper than kMaxDepth) gives none, and so does one where the shell's reading could differ from
// this one or evaluate text as code: arithmetic ("((", "$((", "$["), a "${…}" other than a bare
// name, a here-document on anything but a plain command. It reads the line as bash does: one code
// point at a time (ShellLineText), after removing the backslash-newlines; a line where that removal
// would change what it reads, or bash and dash would read it differently, or bash reports a syntax
// error where this reader could go on (an operator where a redirection's target should be), gives
// none. Pure; any thread.
namespace ShellCommandParser {

// Substitutions (and here-document lines read for them) nest at most this deep.
inline constexpr int kMaxDepth = 16;

struct Word
{
    QString text;
    // The word changes when the shell expands it: it holds a "$", a substitution, a glob or brace
    // character or a leading "~" outside single quotes.
    bool dynamic = false;
    // How many characters at the start of the text were written as they are: unquoted, unescaped
    // and unexpanded. Only such a word is a keyword, and only such a name assigns.
    qsizetype literal = 0;

    bool operator==(const Word&) const = default;
};

struct Redirection
{
    QString op; // ">", ">>", "<>", "&>", ">&", "<", ...
    Word target;
    // The descriptor written right before the operator ("2" of "2>"); -1 for none.
    int descriptor = -1;

    bool writes() const { return op.contains(QLatin1Char('>')); }
    bool operator==(const Redirection&) const = default;
};

struct Reading
{
    // The program names: those of the substitutions and here-document bodies first, in the order
    // they were completed, then those of the line's own commands in order.
    QStringList names;
    // Every simple command at every depth, with its words (redirections and their targets left out).
    QList<QList<Word>> commands;
    // Every redirection that names a target, at every depth.
    QList<Redirection> redirections;
    // What may reach a standard input, at every depth: every redirection that reads (of any
    // descriptor, which a later one may move onto the standard input), here-strings, each
    // here-document (op "<<", its delimiter as the target, dynamic when its body expands), and
    // the moves of a descriptor onto the standard input ("<&3", "0>&3").
    QList<Redirection> inputs;
    // The words of the command written into each pipe ("|" or "|&"); a compound command's end
    // ("}", "done", or nothing after ")") stands there for everything it ran, and nothing for
    // whatever writes to the name of a process substitution ">(…)".
    QList<QList<Word>> piped;

    bool operator==(const Reading&) const = default;
};

std::optional<Reading> read(const QString& line);
std::optional<QStringList> commandNames(const QString& line);

// The index of the word that names the program of a simple command, passing over keywords and
// assignments (after an assignment no word is a keyword to bash); none for a for, select or case
// header, for assignments only, or a quoted ")".
std::optional<qsizetype> programWordIndex(const QStringList& words);
// A word bash reserves at the start of a command ("if", "do", "{", "for", "case", ...).
bool isKeyword(const QString& word);
// The variable a for or select header assigns ("x" in "for x in a b"); none for other commands.
std::optional<QString> loopVariable(const QStringList& words);
// That word's last path component ("/bin/ls" and "./ls" both give "ls").
std::optional<QString> commandName(const QStringList& words);

// "NAME=value": a name of "_", ASCII letters and digits not starting with a digit.
bool isAssignment(const QString& word);
// The name of an assignment word (the text before the first "=").
QString assignedName(const QString& word);

QString lastPathComponent(const QString& word);

} // namespace ShellCommandParser
