#pragma once

#include "Services/CodingAgents/Shell/KesPermissions.h"
#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs command lines in the real bash and dash, in a folder of their own, and tells what they ran
// that the shell judge did not read. The shells start with an empty environment but for a PATH that
// holds only stand-ins (one recording program under the name of every program the lines may name,
// no real program), their own HOME, scratch and temporary folders, and for bash every builtin
// disabled and a handler for names it cannot find, so that every command it runs, builtins
// included, lands in the record with its arguments. dash runs its builtins itself: for it only the
// other programs are recorded. Not thread-safe: one sandbox per thread.
class ShellBashSandbox
{
public:
    ShellBashSandbox();

    bool isValid() const { return m_valid; }
    // "<scratch>" and "<home>" replaced by the sandbox's folders.
    QString expand(const QString& line) const;
    // The judge's policy here: the stand-ins are the trusted programs, the scratch folder ours.
    ShellPolicy policy() const;

    struct Outcome
    {
        bool solo = false;
        bool front = false;
        // What a shell ran that the judge did not read ("bash: cp a b"); empty when it read all.
        QStringList unseen;
    };
    // Judges the line (placeholders expanded) for both agents and, when either may run it, runs it
    // in both shells from an emptied sandbox and compares what ran with what the judge read.
    Outcome check(const QString& line);

    // The commands a shell ran for the line (each program's name, then its arguments), the sandbox
    // emptied first; `shell` is "bash" or "dash".
    QList<QStringList> run(const QString& shell, const QString& line);

    // The commands of `ran` that no command of the reading accounts for: the same program with the
    // same words, those the shell expands (variables, substitutions, globs) matching anything.
    static QList<QStringList> unseen(const ShellCommandParser::Reading& reading,
                                     const QList<QStringList>& ran);

private:
    QString path(const char* relative) const;
    bool empty();
    bool prepare();

    QTemporaryDir m_root;
    bool m_valid = false;
};
