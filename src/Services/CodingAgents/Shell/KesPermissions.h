#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Which shell commands a local agent may run without asking the user: a fixed list of programs and
// shell builtins, and for the conversational front agent only the terminal tool "kestro-terminal".
//
// A line is allowed only when it reads completely (ShellCommandParser) and every command at every
// depth passes:
// - its program is allowed, and the word really runs it: a bare name must be found first on the
//   agent's search path in one of the trusted program folders, a path-qualified word must be
//   absolute, unexpanded and the same file as that program;
// - it hands a program no variable but the locale and time zone (nor exports any other), sets
//   as shell variables only lower-case ones (or those), and for the front agent sets nothing;
// - its arguments pass ShellArgumentRules (no option that makes the program run others, read
//   files into the desktop or the shell evaluate code);
// - output goes only to /dev/null or into the scratch folder (after following links; a link to
//   nothing, a ".." below the folders that exist or a file with another hard link is refused),
//   also what the program writes by its arguments (ShellFileWrites);
// - where an xclip or xsel may read its standard input onto a selection, no standard input of the
//   line gets anything but /dev/null, a file of the scratch folder or the line's own literal text.
// Pure apart from looking at the file system for the paths named; any thread.
struct ShellPolicy
{
    // Where the agents may write through redirections; empty: nowhere but /dev/null.
    QString scratch;
    // The folders whose programs are trusted, in search order.
    QStringList programFolders{QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
                               QStringLiteral("/bin")};
    // The application's own tools and helpers by name (kestro-terminal, agent-desktop, cursorctl),
    // where the agents' lookups found them: each name is trusted as that one file only, so another
    // file of its folder, or one of that name elsewhere, is not.
    QHash<QString, QString> ownPrograms;
    // The PATH of the agent's shell, split; empty: the trusted folders themselves.
    QStringList searchPath;

    // The scratch folder of the running application's agents.
    static QString standardScratch();
};

namespace KesPermissions {

// Lines longer than this are refused unread: the agents' real commands stay far below it, and
// reading one of several hundred kilobytes would hold the thread that answers the agent.
inline constexpr qsizetype kMaxLineLength = 64 * 1024;

// The refusal of a line longer than kMaxLineLength, as blocked() names it.
QString overlongRefusal();
bool isOverlong(const QString& line);

// The allowed programs, in the order their rules are handed to an agent.
const QStringList& commands();
const QSet<QString>& builtins();
// "Bash(<program>:*)" for each allowed program, in order, that may run with any arguments: an
// agent matching such rules by prefix would skip the checks of the others' arguments, so those get
// a rule only for a beginning that holds whatever follows it ("Bash(xdg-open https://:*)").
QStringList bashRules();

bool allows(const QString& line, const ShellPolicy& policy);
bool allowsOrchestrator(const QString& line, const ShellPolicy& policy);
// What makes the line refused, in order and once each: the programs that may not run (as their
// names), then for the other refusals the assignment ("PATH="), the option ("find -exec") or the
// redirection (">/etc/x"); for an overlong line only overlongRefusal(). Empty when the line cannot
// be read or holds no program.
QStringList blocked(const QString& line, bool orchestrator, const ShellPolicy& policy);

} // namespace KesPermissions
