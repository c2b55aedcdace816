#pragma once

#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include <QList>
#include <QString>
#include <QStringList>

// The option tables of the allowed programs that write files by their arguments (cp, mv, touch,
// mkdir, sort, uniq, xsel), read as GNU getopt reads them: a long option may be abbreviated to any
// prefix that names one option only, short options cluster and take their value joined or as the
// next word. From them: the files such a command writes rather than through a redirection (cp's
// destination or -t folder, every file mv moves or replaces, the files touch and mkdir create,
// sort's -o file, uniq's output file, xsel's log), and the options refused outright (one that runs
// another program, one with which cp makes links or copies them as links, however spelt, or a long
// option the table does not know or that names several).
namespace ShellFileWrites {

// The words of `arguments` (after the program word) that name a file `program` writes; empty for
// a program that writes none.
QList<ShellCommandParser::Word> written(const QString& program,
                                        const QList<ShellCommandParser::Word>& arguments);

// The options of `arguments` that are refused, as written ("--comp").
QStringList refusedOptions(const QString& program, const QList<ShellCommandParser::Word>& arguments);

// The options of `arguments` as getopt reads them: the short ones by their letter, the long ones
// by their full name; none for a program without a table here.
struct Given
{
    QString shortOptions;
    QStringList longOptions;
};
Given given(const QString& program, const QList<ShellCommandParser::Word>& arguments);

// The full name of the long option `word` ("--name[=value]") stands for among `names` (given
// without their dashes), as GNU getopt matches it: an exact name, or a prefix of exactly one.
std::optional<QString> longOption(const QString& word, const QStringList& names);

} // namespace ShellFileWrites
