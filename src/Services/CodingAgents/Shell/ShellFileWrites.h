#pragma once

#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include <QList>
#include <QString>

// The files an allowed program writes by its arguments rather than through a redirection: cp's
// destination (or its -t folder), every file mv moves or replaces (a moved file leaves its old
// place), the files touch creates or changes, sort's -o file and uniq's output file. The shell
// rules let such a command through only when each of them is in the scratch folder.
namespace ShellFileWrites {

// The words of `arguments` (after the program word) that name a file `program` writes; empty for
// a program that writes none.
QList<ShellCommandParser::Word> written(const QString& program,
                                        const QList<ShellCommandParser::Word>& arguments);

} // namespace ShellFileWrites
