#pragma once

#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include <QList>
#include <QString>
#include <QStringList>

// The arguments with which an allowed program would run other programs, read files into the
// desktop, or have the shell evaluate text as code; for each program the forms it may take:
// - find without its actions that run or write (-exec, -ok, -delete, -fprint, ...);
// - sort without --compress-program however abbreviated, and any program of ShellFileWrites
//   without a long option it does not know;
// - printf without -v; test, [ and [[ without -v and -R, [[ without its arithmetic comparisons;
// - xdotool only with one of its commands first (never a script file or "-"), no "exec" and no
//   option of "type" that types out a file, however spelt;
// - code and cursor only opening files and folders (a few window options, no subcommand);
// - xdg-open only web and mail addresses and local files that are no desktop entry or program;
// - xclip only with its options, reading standard input rather than files (what may reach that
//   input is judged by KesPermissions).
// A program whose arguments are checked here takes no argument the shell expands.
namespace ShellArgumentRules {

// Whether the program's arguments are checked here (or by ShellFileWrites).
bool checksArguments(const QString& program);

// Whether xclip or xsel run with `arguments` may read its standard input onto a selection: xclip
// unless told only to print one (-o, -help, -version, however abbreviated), xsel unless told only
// to print, clear, delete, exchange or keep one (or its help or version), and always with -i, -a or
// -f. Only these two programs read their input onto a selection.
bool readsStandardInput(const QString& program, const QList<ShellCommandParser::Word>& arguments);

// What is refused in `arguments` (the words after the program word), each as "<program> <what>".
QStringList refusals(const QString& program, const QList<ShellCommandParser::Word>& arguments);

} // namespace ShellArgumentRules
