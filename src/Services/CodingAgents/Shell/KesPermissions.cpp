#include "Services/CodingAgents/Shell/KesPermissions.h"

#include "Platform/AppPaths.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"
#include "Services/CodingAgents/Shell/ShellCommandParser.h"
#include "Services/CodingAgents/Shell/ShellFileWrites.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

using ShellCommandParser::Word;

namespace {

const QString kTerminalTool = QStringLiteral("kestro-terminal");

// Names the shell runs itself, whatever the search path holds.
const QSet<QString>& shellOwn()
{
    static const QSet<QString> names = [] {
        QSet<QString> result = KesPermissions::builtins();
        result.insert(QStringLiteral("echo"));
        result.insert(QStringLiteral("printf"));
        result.insert(QStringLiteral("pwd"));
        return result;
    }();
    return names;
}

// Variables that change which code a program loads or where it reads its configuration and data
// (a folder the agent wrote to could then hold it).
bool isForbiddenVariable(const QString& name)
{
    static const QSet<QString> names{QStringLiteral("PATH"),         QStringLiteral("BASH_ENV"),
                                     QStringLiteral("ENV"),          QStringLiteral("IFS"),
                                     QStringLiteral("NODE_OPTIONS"), QStringLiteral("ELECTRON_RUN_AS_NODE"),
                                     QStringLiteral("GCONV_PATH")};
    return names.contains(name) || name.startsWith(QLatin1String("LD_")) ||
           name.startsWith(QLatin1String("BASH_FUNC_")) || name.startsWith(QLatin1String("XDG_"));
}

// Options with which an allowed program runs another program or assigns shell variables.
std::optional<QString> runsOthers(const QString& program, const QString& argument)
{
    static const QSet<QString> findActions{
        QStringLiteral("-exec"),    QStringLiteral("-execdir"), QStringLiteral("-ok"),
        QStringLiteral("-okdir"),   QStringLiteral("-delete"),  QStringLiteral("-fprint"),
        QStringLiteral("-fprint0"), QStringLiteral("-fprintf"), QStringLiteral("-fls")};
    if (program == QLatin1String("find") && findActions.contains(argument)) {
        return argument;
    }
    if (program == QLatin1String("sort") && argument.startsWith(QLatin1String("--compress-prog"))) {
        return argument.section(QLatin1Char('='), 0, 0);
    }
    if (program == QLatin1String("xdotool") && argument == QLatin1String("exec")) {
        return argument;
    }
    if (program == QLatin1String("printf") && argument.startsWith(QLatin1String("-v"))) {
        return QStringLiteral("-v");
    }
    if (program == QLatin1String("xdg-open") && argument.endsWith(QLatin1String(".desktop"))) {
        return argument;
    }
    return std::nullopt;
}

// Programs whose arguments are checked one by one: an expanded argument could become any option.
bool checksArguments(const QString& program)
{
    static const QSet<QString> programs{QStringLiteral("find"),     QStringLiteral("sort"),
                                        QStringLiteral("xdotool"),  QStringLiteral("printf"),
                                        QStringLiteral("xdg-open"), QStringLiteral("export"),
                                        QStringLiteral("cp"),       QStringLiteral("mv"),
                                        QStringLiteral("touch"),    QStringLiteral("uniq")};
    return programs.contains(program);
}

std::optional<QString> findProgram(const QString& name, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + name;
        if (AgentPrograms::isExecutableFile(path)) {
            return QFileInfo(path).canonicalFilePath();
        }
    }
    return std::nullopt;
}

// Whether the shell's lookup of a bare name on `path` runs `trusted`. A relative folder reached
// first depends on where the shell stands: what it finds there cannot be known here.
bool resolvesTo(const QString& name, const QStringList& path, const QString& trusted)
{
    for (const QString& folder : path) {
        if (!QDir::isAbsolutePath(folder)) {
            return false;
        }
        const QString candidate = folder + QLatin1Char('/') + name;
        if (AgentPrograms::isExecutableFile(candidate)) {
            return QFileInfo(candidate).canonicalFilePath() == trusted;
        }
    }
    return false;
}

class LineJudge
{
public:
    LineJudge(const ShellPolicy& policy, bool orchestrator) : m_policy(policy), m_orchestrator(orchestrator)
    {}

    // The refusals of a line, or none when it cannot be read or names no program.
    std::optional<QStringList> judge(const QString& line)
    {
        const std::optional<ShellCommandParser::Reading> reading = ShellCommandParser::read(line);
        if (!reading || reading->names.isEmpty()) {
            return std::nullopt;
        }
        for (const QString& name : reading->names) {
            if (!nameAllowed(name)) {
                add(name);
            }
        }
        for (const QList<Word>& command : reading->commands) {
            judgeCommand(command);
        }
        for (const ShellCommandParser::Redirection& redirection : reading->redirections) {
            if (redirection.writes() && !writableTarget(redirection.target)) {
                add(redirection.op + redirection.target.text);
            }
        }
        return m_refusals;
    }

private:
    void add(const QString& refusal)
    {
        if (!m_refusals.contains(refusal)) {
            m_refusals.append(refusal);
        }
    }

    bool nameAllowed(const QString& name) const
    {
        if (m_orchestrator) {
            return name == kTerminalTool;
        }
        return KesPermissions::builtins().contains(name) || KesPermissions::commands().contains(name);
    }

    void judgeCommand(const QList<Word>& command)
    {
        QStringList texts;
        for (const Word& word : command) {
            texts.append(word.text);
        }
        const std::optional<qsizetype> programIndex = ShellCommandParser::programWordIndex(texts);
        const qsizetype leading = programIndex.value_or(texts.size());
        for (qsizetype index = 0; index < leading; ++index) {
            judgeAssignment(texts.at(index));
        }
        if (!programIndex) {
            return;
        }
        const Word& program = command.at(*programIndex);
        const QString name = ShellCommandParser::lastPathComponent(program.text);
        if (!nameAllowed(name)) {
            return; // already refused by its name
        }
        if (!runsAllowedProgram(program, name)) {
            add(program.text);
        }
        for (const Word& file : ShellFileWrites::written(name, command.mid(*programIndex + 1))) {
            if (!writableTarget(file)) {
                add(name + QLatin1Char(' ') + file.text);
            }
        }
        if (!checksArguments(name)) {
            return;
        }
        for (qsizetype index = *programIndex + 1; index < command.size(); ++index) {
            const Word& argument = command.at(index);
            if (argument.dynamic) {
                add(name + QLatin1Char(' ') + argument.text);
            } else if (const std::optional<QString> option = runsOthers(name, argument.text)) {
                add(name + QLatin1Char(' ') + *option);
            } else if (name == QLatin1String("export")) {
                judgeAssignment(argument.text.contains(QLatin1Char('=')) ? argument.text
                                                                         : argument.text + QLatin1Char('='));
            }
        }
    }

    void judgeAssignment(const QString& word)
    {
        if (!ShellCommandParser::isAssignment(word)) {
            return;
        }
        const QString name = ShellCommandParser::assignedName(word);
        if (m_orchestrator || isForbiddenVariable(name)) {
            add(name + QLatin1Char('='));
        }
    }

    // The agent's search path, or without one the trusted folders and the program's own.
    QStringList searchPathFor(const QString& name) const
    {
        if (!m_policy.searchPath.isEmpty()) {
            return m_policy.searchPath;
        }
        QStringList path = m_policy.programFolders;
        if (const auto own = m_policy.ownPrograms.constFind(name); own != m_policy.ownPrograms.constEnd()) {
            path.append(QFileInfo(*own).path());
        }
        return path;
    }

    std::optional<QString> trustedProgram(const QString& name) const
    {
        const auto own = m_policy.ownPrograms.constFind(name);
        if (own == m_policy.ownPrograms.constEnd()) {
            return findProgram(name, m_policy.programFolders);
        }
        if (!AgentPrograms::isExecutableFile(*own)) {
            return std::nullopt;
        }
        return QFileInfo(*own).canonicalFilePath();
    }

    bool runsAllowedProgram(const Word& program, const QString& name) const
    {
        const bool qualified = program.text.contains(QLatin1Char('/'));
        if (!qualified && shellOwn().contains(name)) {
            return true;
        }
        const std::optional<QString> trusted = trustedProgram(name);
        if (!trusted) {
            return false;
        }
        if (!qualified) {
            return resolvesTo(name, searchPathFor(name), *trusted);
        }
        if (program.dynamic || !QDir::isAbsolutePath(program.text)) {
            return false;
        }
        const QFileInfo info(program.text);
        return info.isFile() && info.canonicalFilePath() == *trusted;
    }

    bool writableTarget(const Word& target) const
    {
        if (target.dynamic) {
            return false;
        }
        if (target.text == QLatin1String("/dev/null")) {
            return true;
        }
        if (m_policy.scratch.isEmpty() || !QDir::isAbsolutePath(target.text)) {
            return false;
        }
        const QString scratch = QFileInfo(m_policy.scratch).canonicalFilePath();
        if (scratch.isEmpty()) {
            return false;
        }
        // The deepest folder that exists decides where the file lands once links are followed.
        QString path = QDir::cleanPath(target.text);
        QString rest;
        while (!QFileInfo::exists(path) && path != QLatin1String("/")) {
            rest = QLatin1Char('/') + QFileInfo(path).fileName() + rest;
            path = QFileInfo(path).path();
        }
        const QString resolved = QFileInfo(path).canonicalFilePath() + rest;
        // The folder itself is where cp and mv put what they copy into it.
        return (resolved == scratch || resolved.startsWith(scratch + QLatin1Char('/'))) &&
               !rest.contains(QLatin1String("/.."));
    }

    const ShellPolicy& m_policy;
    const bool m_orchestrator;
    QStringList m_refusals;
};

} // namespace

QString ShellPolicy::standardScratch()
{
    const QString temporary = AppPaths::temporary();
    return temporary.isEmpty() ? QString() : temporary + QStringLiteral("/kestro-agent");
}

namespace KesPermissions {

const QStringList& commands()
{
    static const QStringList list{
        QStringLiteral("agent-desktop"),
        QStringLiteral("xdotool"),
        QStringLiteral("xdg-open"),
        QStringLiteral("locate"),
        QStringLiteral("ls"),
        QStringLiteral("cursorctl"),
        QStringLiteral("sleep"),
        QStringLiteral("mkdir"),
        QStringLiteral("cp"),
        QStringLiteral("mv"),
        QStringLiteral("touch"),
        QStringLiteral("identify"),
        QStringLiteral("kestro-terminal"),
        QStringLiteral("find"),
        QStringLiteral("head"),
        QStringLiteral("tail"),
        QStringLiteral("cat"),
        QStringLiteral("grep"),
        QStringLiteral("wc"),
        QStringLiteral("sort"),
        QStringLiteral("uniq"),
        QStringLiteral("cut"),
        QStringLiteral("tr"),
        QStringLiteral("echo"),
        QStringLiteral("printf"),
        QStringLiteral("which"),
        QStringLiteral("pwd"),
        QStringLiteral("date"),
        QStringLiteral("stat"),
        QStringLiteral("file"),
        QStringLiteral("pgrep"),
        QStringLiteral("wmctrl"),
        QStringLiteral("xclip"),
        QStringLiteral("xsel"),
        QStringLiteral("code"),
        QStringLiteral("cursor"),
    };
    return list;
}

const QSet<QString>& builtins()
{
    static const QSet<QString> set{
        QStringLiteral("["),     QStringLiteral("[["),   QStringLiteral("test"),  QStringLiteral("true"),
        QStringLiteral("false"), QStringLiteral("exit"), QStringLiteral("break"), QStringLiteral("continue"),
        QStringLiteral(":"),     QStringLiteral("cd"),   QStringLiteral("export")};
    return set;
}

QStringList bashRules()
{
    QStringList rules;
    for (const QString& name : commands()) {
        rules.append(QStringLiteral("Bash(") + name + QStringLiteral(":*)"));
    }
    return rules;
}

bool allows(const QString& line, const ShellPolicy& policy)
{
    const std::optional<QStringList> refusals = LineJudge(policy, false).judge(line);
    return refusals && refusals->isEmpty();
}

bool allowsOrchestrator(const QString& line, const ShellPolicy& policy)
{
    const std::optional<QStringList> refusals = LineJudge(policy, true).judge(line);
    return refusals && refusals->isEmpty();
}

QStringList blocked(const QString& line, bool orchestrator, const ShellPolicy& policy)
{
    return LineJudge(policy, orchestrator).judge(line).value_or(QStringList());
}

} // namespace KesPermissions
