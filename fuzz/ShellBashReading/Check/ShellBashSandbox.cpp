#include "ShellBashSandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace {

// Every stand-in records its arguments NUL-separated after their count and its name, and succeeds.
// bash's handler for names it cannot find calls it as ".record <name> <arguments>".
const char* const kRecorder = R"(#!/bin/sh
name=${0##*/}
if [ "$name" = .record ]; then name=$1; shift; fi
printf '%s\0' "$#" "$name" "$@" >> "${0%/*}/../record"
exit 0
)";

// Each name may appear once: prepare() makes a symbolic link per name, and a second link of the
// same name fails and leaves the sandbox invalid.
QStringList standInNames()
{
    QStringList names = KesPermissions::commands();
    for (const QString& builtin : KesPermissions::builtins()) {
        if (builtin != QLatin1String("[[")) {
            names.append(builtin);
        }
    }
    names << QStringLiteral("rm") << QStringLiteral("sh") << QStringLiteral("bash") << QStringLiteral("eval")
          << QStringLiteral("exec") << QStringLiteral("source") << QStringLiteral("command")
          << QStringLiteral("builtin") << QStringLiteral("enable") << QStringLiteral("set")
          << QStringLiteral("time") << QStringLiteral("curl") << QStringLiteral("read")
          << QStringLiteral("kill");
    return names;
}

// Splits the recorder's output back into commands. The count leaves out the name, so a command
// takes count + 2 fields: "2\0cp\0a\0b\0" splits into "2", "cp", "a", "b" and an empty tail,
// fields 1 to 3 become the command, and the index moves to 4, where the tail alone ends the loop.
QList<QStringList> parseRecord(const QByteArray& bytes)
{
    const QList<QByteArray> fields = bytes.split('\0');
    QList<QStringList> commands;
    qsizetype index = 0;
    while (index + 1 < fields.size() && commands.size() < 10000) {
        bool number = false;
        const qsizetype count = fields.at(index).toLongLong(&number);
        // A count that is no number, is negative or claims more fields than are left ends the
        // parsing, as the next command's start can no longer be found. The commands before it are
        // kept.
        if (!number || count < 0 || index + 2 + count > fields.size()) {
            break;
        }
        QStringList command;
        for (qsizetype field = index + 1; field < index + 2 + count; ++field) {
            command.append(QString::fromUtf8(fields.at(field)));
        }
        commands.append(command);
        index += 2 + count;
    }
    return commands;
}

// Compares arguments up to the first word the shell expands. Such a word may become none or
// several, so nothing after it can be lined up: "a $x b" accepts "a 1 2 b", while "a b" refuses "a
// b c" by the final size check.
bool wordsMatch(const QList<ShellCommandParser::Word>& words, const QStringList& ran)
{
    for (qsizetype index = 0; index < words.size(); ++index) {
        if (words.at(index).dynamic) {
            return true;
        }
        if (index >= ran.size() || ran.at(index) != words.at(index).text) {
            return false;
        }
    }
    return ran.size() == words.size();
}

} // namespace

// The layout is tried only when the temporary folder exists; a failure of either leaves m_valid
// false.
ShellBashSandbox::ShellBashSandbox()
{
    m_valid = m_root.isValid() && prepare();
}

QString ShellBashSandbox::path(const char* relative) const
{
    return m_root.filePath(QString::fromLatin1(relative));
}

bool ShellBashSandbox::prepare()
{
    if (!QDir().mkpath(path("bin"))) {
        return false;
    }
    QFile recorder(path("bin/.record"));
    if (!recorder.open(QIODevice::WriteOnly) || recorder.write(kRecorder) < 0) {
        return false;
    }
    // Closing flushes the script to disk before anything can run it; the execute permission has to
    // be added, as a newly written file has none.
    recorder.close();
    recorder.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& name : standInNames()) {
        // The link target is relative, so it resolves inside bin. The script sees the link's own
        // name in $0, which is how one file records under many names.
        if (!QFile::link(QStringLiteral(".record"), path("bin/") + name)) {
            return false;
        }
    }
    QFile prelude(path("prelude.bash"));
    // Bash passes the missing name as the handler's first argument, hence the shift in the
    // recorder. The list from compgen is expanded before enable runs, so one command can disable
    // every builtin, itself included.
    const QByteArray text = "command_not_found_handle() { " + QFile::encodeName(path("bin/.record")) +
                            " \"$@\"; }\nbuiltin enable -n $(builtin compgen -b)\n";
    return prelude.open(QIODevice::WriteOnly) && prelude.write(text) == text.size();
}

// Leaves bin and the prelude alone. The record must go too, since the recorder appends and an
// earlier run's commands would be read again. The home folder gets an empty .bashrc and a link to
// it, which can be made because the folder is new.
bool ShellBashSandbox::empty()
{
    for (const char* folder : {"home", "scratch", "work", "tmp"}) {
        QDir dir(path(folder));
        if (!dir.removeRecursively() || !QDir().mkpath(path(folder))) {
            return false;
        }
    }
    QFile::remove(path("record"));
    QFile bashrc(path("home/.bashrc"));
    return bashrc.open(QIODevice::WriteOnly) && QFile::link(path("home/.bashrc"), path("home/dotlink"));
}

QString ShellBashSandbox::expand(const QString& line) const
{
    QString text = line;
    text.replace(QStringLiteral("<scratch>"), path("scratch"));
    text.replace(QStringLiteral("<home>"), path("home"));
    return text;
}

ShellPolicy ShellBashSandbox::policy() const
{
    ShellPolicy policy;
    policy.scratch = path("scratch");
    policy.programFolders = {path("bin")};
    policy.searchPath = {path("bin")};
    policy.ownPrograms = {{QStringLiteral("kestro-terminal"), path("bin/kestro-terminal")}};
    return policy;
}

QList<QStringList> ShellBashSandbox::run(const QString& shell, const QString& line)
{
    if (!empty()) {
        return {};
    }
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), path("bin"));
    environment.insert(QStringLiteral("HOME"), path("home"));
    environment.insert(QStringLiteral("TMPDIR"), path("tmp"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // A non-interactive bash sources the file named by BASH_ENV before the line; dash does not use
    // the variable.
    if (shell == QLatin1String("bash")) {
        environment.insert(QStringLiteral("BASH_ENV"), path("prelude.bash"));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(path("work"));
    // With the null device a command that reads its input meets the end at once instead of
    // waiting, and output needs no draining.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The shell leads a session of its own (setsid execs it in the same process): what the line
    // left running in the background records into this run's record, and is waited for a little
    // (then ended) before the record is read, so that nothing of it lands in the next run's.
    process.start(QStringLiteral("/usr/bin/setsid"),
                  {QStringLiteral("/bin/") + shell, QStringLiteral("-c"), line});
    // Taken before the wait, because QProcess reports 0 once the process has ended. As session
    // leader, the shell's process id is also its group id.
    const qint64 group = process.processId();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    QElapsedTimer waited;
    waited.start();
    // Signal 0 delivers nothing and just tells whether the group still has a process. A failed
    // start gives 0, and kill(0) would address the caller's own group, hence the guard here and
    // below.
    while (group > 0 && ::kill(static_cast<pid_t>(-group), 0) == 0 && waited.elapsed() < 500) {
        QThread::msleep(2);
    }
    if (group > 0) {
        ::kill(static_cast<pid_t>(-group), SIGKILL);
    }
    QFile record(path("record"));
    return record.open(QIODevice::ReadOnly) ? parseRecord(record.readAll()) : QList<QStringList>();
}

// A command of the reading is not used up by a match, so a loop body that ran five times is
// accounted for by the one command read.
QList<QStringList> ShellBashSandbox::unseen(const ShellCommandParser::Reading& reading,
                                            const QList<QStringList>& ran)
{
    QList<QStringList> missing;
    for (const QStringList& command : ran) {
        bool seen = false;
        for (const QList<ShellCommandParser::Word>& words : reading.commands) {
            QStringList texts;
            for (const ShellCommandParser::Word& word : words) {
                texts.append(word.text);
            }
            const std::optional<qsizetype> program = ShellCommandParser::programWordIndex(texts);
            // dash has no "time" keyword: to it, time is the program that runs the rest.
            const qsizetype last = program.value_or(texts.size() - 1);
            // With "time ls x", a record of "ls x" matches where the program word is ls, and
            // dash's "time ls x" matches at word 0. Without a program word, just "time" can match;
            // an empty command makes last -1 and skips the loop.
            for (qsizetype start = 0; start <= last && !seen; ++start) {
                const bool runs = start == program || texts.at(start) == QLatin1String("time");
                // The record holds bare names, so a program written with a path is compared by its
                // last component.
                seen = runs && ShellCommandParser::lastPathComponent(texts.at(start)) == command.first() &&
                       wordsMatch(words.mid(start + 1), command.mid(1));
            }
            if (seen) {
                break;
            }
        }
        if (!seen) {
            missing.append(command);
        }
    }
    return missing;
}

ShellBashSandbox::Outcome ShellBashSandbox::check(const QString& line)
{
    Outcome outcome;
    const QString text = expand(line);
    if (!empty()) {
        outcome.unseen.append(QStringLiteral("the sandbox could not be emptied"));
        return outcome;
    }
    const ShellPolicy rules = policy();
    outcome.solo = KesPermissions::allows(text, rules);
    outcome.front = KesPermissions::allowsOrchestrator(text, rules);
    // A line neither agent may run is never started, and its empty list of unseen commands means
    // nothing was compared.
    if (!outcome.solo && !outcome.front) {
        return outcome;
    }
    const std::optional<ShellCommandParser::Reading> reading = ShellCommandParser::read(text);
    for (const char* shell : {"bash", "dash"}) {
        const QString name = QString::fromLatin1(shell);
        // run() empties the sandbox again, so files bash's run left behind cannot change what dash
        // does.
        for (const QStringList& command : unseen(*reading, run(name, text))) {
            outcome.unseen.append(name + QStringLiteral(": ") + command.join(QLatin1Char(' ')));
        }
    }
    return outcome;
}
