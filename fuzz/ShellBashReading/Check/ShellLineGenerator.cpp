/*
 * Composes shell command lines by joining fragments, with no regard for whether the result is
 * valid syntax. A line is made of commands joined by separators, a command of a program and its
 * words, a word of glued pieces, and the choices passed down through these steps decide each
 * fragment and count. Placeholders such as "<scratch>" stay in the text and have to be expanded
 * before a shell gets the line. The first entry of each list matters, as a choice of 0 takes it.
 */
#include "ShellLineGenerator.h"

#include <QStringList>

namespace {

// Relies on pick(n) staying below n, as at() needs an index inside the list, and on the list not
// being empty. The reference returned points into the list, which must outlive it; the lists here
// are static.
const QString& pickFrom(ShellLineChoices& choices, const QStringList& list)
{
    return list.at(static_cast<qsizetype>(choices.pick(static_cast<size_t>(list.size()))));
}

// Some entries are more than a name. Assignments such as "x=1" make the next word the program,
// "\\time" and "\"if\"" take a keyword's meaning away by quoting, and "{ ls" or "if ls; then cat"
// open a construct without closing it, so incomplete lines are drawn as well.
const QStringList& programs()
{
    static const QStringList list{"echo",
                                  "ls",
                                  "cat",
                                  "grep",
                                  "wc",
                                  "sort",
                                  "head",
                                  "cp",
                                  "mv",
                                  "touch",
                                  "mkdir",
                                  "xdotool",
                                  "printf",
                                  "test",
                                  "[",
                                  "true",
                                  ":",
                                  "cd",
                                  "export",
                                  "pwd",
                                  "kestro-terminal",
                                  "rm",
                                  "sh",
                                  "eval",
                                  "time",
                                  "\\time",
                                  "\"if\"",
                                  "x=1",
                                  "LC_ALL=C",
                                  "PATH=<scratch>",
                                  "for x in a b; do echo",
                                  "case x in a) ls",
                                  "{ ls",
                                  "! ls",
                                  "if ls; then cat"};
    return list;
}

// Pieces of words: plain ones, quoted ones, and the characters a reader may group with a quote.
const QStringList& pieces()
{
    // A lone quote pairs with whichever quote comes later, so quoting can run across words and
    // separators. The two here-documents differ in their delimiter: with a bare EOF the shell runs
    // the "$(rm x)" in the body, with a quoted one it stays text. Both end in a newline, so what
    // is joined after them starts a new line.
    static const QStringList list{"x",
                                  "a b",
                                  "-la",
                                  "-r",
                                  "-rL",
                                  "-P",
                                  "-s",
                                  "-l",
                                  "-d",
                                  "-a",
                                  "--sym",
                                  "--no-deref",
                                  "--fil",
                                  "-f",
                                  "-fi",
                                  "type",
                                  "key",
                                  "1",
                                  "2",
                                  "12",
                                  QString::fromUtf8("١"),
                                  QString::fromUtf8("١٢"),
                                  "{fd}",
                                  "=",
                                  "x=1",
                                  "<scratch>/a",
                                  "<scratch>/l",
                                  "<scratch>/d/",
                                  "<home>/.bashrc",
                                  "/dev/null",
                                  "rm",
                                  "touch",
                                  "'a b'",
                                  "\"a $x\"",
                                  "'",
                                  "\"",
                                  "$'a'",
                                  "$'\\''",
                                  "`echo x`",
                                  "$(echo x)",
                                  "$(rm x)",
                                  "$x",
                                  "${x}",
                                  "${x@P}",
                                  "*",
                                  "~",
                                  "\\",
                                  "\\\n",
                                  "\r",
                                  "\r\n",
                                  QString::fromUtf8("\u0301"),
                                  QString::fromUtf8("\u200d"),
                                  QString::fromUtf8("\u0600"),
                                  "'\u0600'",
                                  QString::fromUtf8("\"\u0301"),
                                  "$[1]",
                                  "$((1))",
                                  "#",
                                  "!",
                                  "EOF",
                                  "<<EOF\n$(rm x)\nEOF\n",
                                  "<<'EOF'\n$(rm x)\nEOF\n",
                                  "$(cat <<EOF\nx\nEOF\n)",
                                  "<(ls)",
                                  ">(cat)",
                                  "\"$(ls)\"",
                                  "\\'",
                                  "\\\"",
                                  "$\"x\"",
                                  "do",
                                  "done",
                                  "}",
                                  "{"};
    return list;
}

const QStringList& redirections()
{
    // Shells take ASCII digits alone as a descriptor: "2>" redirects descriptor 2, while in the
    // last entry the Arabic-Indic digit is an ordinary word before a plain ">". A reader that
    // accepts any Unicode digit would lose that word.
    static const QStringList list{">",  ">>", ">|",   ">&",  "&>", "<",   "<<", "<<<",
                                  "<&", "2>", "2>&1", ">&2", "<>", "2>>", "1>", QString::fromUtf8("١>")};
    return list;
}

const QStringList& separators()
{
    // The parentheses come singly, so they balance only by chance. A backslash before a newline is
    // removed by the shell and separates nothing: "echo", that entry and "ls" run as the single
    // word "echols".
    static const QStringList list{"; ", " | ", " && ", " || ", "\n", " & ",
                                  ";",  "|",   " ((",  " (",   ") ", "\\\n"};
    return list;
}

QString word(ShellLineChoices& choices)
{
    // One to four pieces glued; a choice of 0 (all that is left past the fuzzer's bytes) ends it.
    QString text = pickFrom(choices, pieces());
    // Glued pieces make one shell word when no unquoted blank or operator lies between them: "$x"
    // and "'a b'" give "$x'a b'". The count is tested first, so a fourth piece ends the word
    // without using up another choice.
    for (int glued = 1; glued < 4 && choices.pick(3) == 1; ++glued) {
        text += pickFrom(choices, pieces());
    }
    return text;
}

// Adds up to four items after the program, as pick(5) gives 0 to 4. Of the six kinds drawn for an
// item, two are redirections, one is a word glued on, and the other three are a word after a
// blank, the common shape.
QString command(ShellLineChoices& choices)
{
    QString text = pickFrom(choices, programs());
    const size_t words = choices.pick(5);
    for (size_t index = 0; index < words; ++index) {
        switch (choices.pick(6)) {
        case 0:
            text += QLatin1Char(' ') + pickFrom(choices, redirections()) + word(choices);
            break;
        case 1:
            // No blank before the operator, so the end of the previous word can change its
            // meaning: "echo 1" followed by "> x" becomes "echo 1> x", where 1 is a descriptor and
            // no longer an argument.
            text += pickFrom(choices, redirections()) + QLatin1Char(' ') + word(choices);
            break;
        case 2:
            // Glues onto whatever came before, even the program's name: "ls" and "x" become "lsx",
            // and "ls" and "'a b'" become the one name "lsa b".
            text += word(choices);
            break;
        default:
            text += QLatin1Char(' ') + word(choices);
        }
    }
    return text;
}

} // namespace

namespace ShellLineGenerator {

// Gives one to three commands. When the choices are all 0, the program is "echo", it gets no words
// and no further command follows, so the line is just "echo" and generation ends however short the
// input was.
QString line(ShellLineChoices& choices)
{
    QString text = command(choices);
    const size_t more = choices.pick(3);
    for (size_t index = 0; index < more; ++index) {
        text += pickFrom(choices, separators()) + command(choices);
    }
    return text;
}

} // namespace ShellLineGenerator
