#include "Services/CodingAgents/Shell/KesPermissions.h"

#include "Platform/AppPaths.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"
#include "Services/CodingAgents/Shell/ShellArgumentRules.h"
#include "Services/CodingAgents/Shell/ShellCommandParser.h"
#include "Services/CodingAgents/Shell/ShellFileWrites.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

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

// The variables an agent's command may hand to the programs it runs (as "NAME=value program" or
// through export): the locale and the time zone, with plain values. Any other variable could
// change where a program reads its configuration or which program it starts (HOME, BROWSER,
// MAGICK_CONFIGURE_PATH, ...).
bool isEnvironmentAssignment(const QString& name, const Word& value)
{
    static const QSet<QString> names{QStringLiteral("LANG"),
                                     QStringLiteral("LANGUAGE"),
                                     QStringLiteral("LC_ALL"),
                                     QStringLiteral("LC_CTYPE"),
                                     QStringLiteral("LC_NUMERIC"),
                                     QStringLiteral("LC_TIME"),
                                     QStringLiteral("LC_COLLATE"),
                                     QStringLiteral("LC_MONETARY"),
                                     QStringLiteral("LC_MESSAGES"),
                                     QStringLiteral("LC_PAPER"),
                                     QStringLiteral("LC_NAME"),
                                     QStringLiteral("LC_ADDRESS"),
                                     QStringLiteral("LC_TELEPHONE"),
                                     QStringLiteral("LC_MEASUREMENT"),
                                     QStringLiteral("LC_IDENTIFICATION"),
                                     QStringLiteral("TZ")};
    if (!names.contains(name) || value.dynamic) {
        return false;
    }
    // A zone is named below the system's zone folder ("Europe/Berlin"), never by a path of its own.
    const QString& text = value.text;
    if (name == QLatin1String("TZ")) {
        return !text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String(":/")) &&
               !text.contains(QLatin1String(".."));
    }
    return !text.contains(QLatin1Char('/'));
}

// A variable the shell keeps to itself (a bare "name=value" or a loop variable): lower-case names,
// which neither the shell nor the programs read, apart from the network proxies.
bool isShellVariable(const QString& name)
{
    static const QRegularExpression lower(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return lower.match(name).hasMatch() && !name.contains(QLatin1String("proxy"));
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
        if (KesPermissions::isOverlong(line)) {
            return QStringList{KesPermissions::overlongRefusal()};
        }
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
        if (const std::optional<QString> reader = selectionReader(*reading)) {
            judgeSelectionInput(*reader, *reading);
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
        if (const std::optional<QString> variable = ShellCommandParser::loopVariable(texts)) {
            judgeShellVariable(*variable, std::nullopt);
            return;
        }
        const std::optional<qsizetype> programIndex = ShellCommandParser::programWordIndex(texts);
        if (!programIndex) {
            for (const Word& word : command) {
                if (ShellCommandParser::isAssignment(word.text)) {
                    judgeShellVariable(ShellCommandParser::assignedName(word.text),
                                       Word{word.text.section(QLatin1Char('='), 1), word.dynamic});
                }
            }
            return;
        }
        for (qsizetype index = 0; index < *programIndex; ++index) {
            if (ShellCommandParser::isAssignment(texts.at(index))) {
                judgeEnvironment(command.at(index));
            }
        }
        const Word& program = command.at(*programIndex);
        const QString name = ShellCommandParser::lastPathComponent(program.text);
        if (!nameAllowed(name)) {
            return; // already refused by its name
        }
        if (!runsAllowedProgram(program, name)) {
            add(program.text);
        }
        const QList<Word> arguments = command.mid(*programIndex + 1);
        for (const Word& file : ShellFileWrites::written(name, arguments)) {
            if (!writableTarget(file)) {
                add(name + QLatin1Char(' ') + file.text);
            }
        }
        for (const QString& refusal : ShellArgumentRules::refusals(name, arguments)) {
            add(refusal);
        }
        if (name == QLatin1String("export")) {
            for (const Word& argument : arguments) {
                judgeEnvironment(argument);
            }
        }
    }

    // The first xclip or xsel of the line that may read its standard input onto a selection.
    static std::optional<QString> selectionReader(const ShellCommandParser::Reading& reading)
    {
        for (const QList<Word>& command : reading.commands) {
            QStringList texts;
            for (const Word& word : command) {
                texts.append(word.text);
            }
            const std::optional<qsizetype> index = ShellCommandParser::programWordIndex(texts);
            if (!index) {
                continue;
            }
            const QString name = ShellCommandParser::lastPathComponent(texts.at(*index));
            if (ShellArgumentRules::readsStandardInput(name, command.mid(*index + 1))) {
                return name;
            }
        }
        return std::nullopt;
    }

    // A selection is pasted into the window in front by a key press: what such a line hands a
    // standard input comes only from /dev/null, the scratch folder or the line's own literal text
    // (a here-string or here-document that expands nothing, a pipe from echo or printf). The
    // shell hands a standard input on to every command it runs, at every depth, so every input of
    // the line counts, whichever command it is written on.
    void judgeSelectionInput(const QString& reader, const ShellCommandParser::Reading& reading)
    {
        for (const ShellCommandParser::Redirection& input : reading.inputs) {
            if (!literalInput(input)) {
                add(reader + QLatin1Char(' ') + input.op + input.target.text);
            }
        }
        for (const QList<Word>& writer : reading.piped) {
            if (!printsLiterally(writer)) {
                add(reader + QStringLiteral(" |") + (writer.isEmpty() ? QString() : writer.first().text));
            }
        }
    }

    bool literalInput(const ShellCommandParser::Redirection& input) const
    {
        if (input.op == QLatin1String("<<<") || input.op == QLatin1String("<<")) {
            return !input.target.dynamic;
        }
        const bool reads = input.op == QLatin1String("<") || input.op == QLatin1String("<>");
        return reads && writableTarget(input.target);
    }

    // A plain echo or printf of words the shell does not change: they read nothing.
    static bool printsLiterally(const QList<Word>& command)
    {
        if (command.isEmpty() || (command.first().text != QLatin1String("echo") &&
                                  command.first().text != QLatin1String("printf"))) {
            return false;
        }
        return std::none_of(command.begin(), command.end(), [](const Word& word) { return word.dynamic; });
    }

    // "NAME=value" handed to the environment of a program, or "NAME[=value]" to export's.
    void judgeEnvironment(const Word& word)
    {
        const QString name = word.text.section(QLatin1Char('='), 0, 0);
        const Word value{word.text.section(QLatin1Char('='), 1), word.dynamic};
        const bool named = ShellCommandParser::isAssignment(name + QLatin1Char('='));
        if (m_orchestrator || !named || !isEnvironmentAssignment(name, value)) {
            add(name + QLatin1Char('='));
        }
    }

    // A shell variable set by a command of its own (with its value) or a loop header. A variable the
    // environment already holds is exported with its new value: only the shell's own or the allowed.
    void judgeShellVariable(const QString& name, const std::optional<Word>& value)
    {
        const bool allowed = isShellVariable(name) || (value && isEnvironmentAssignment(name, *value));
        if (m_orchestrator || !allowed) {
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
        const std::optional<QString> resolved = landing(target.text);
        // The folder itself is where cp and mv put what they copy into it.
        return !scratch.isEmpty() && resolved &&
               (*resolved == scratch || resolved->startsWith(scratch + QLatin1Char('/')));
    }

    // Where a write to the absolute `path` lands: the longest beginning of it that exists (a link
    // to nothing included) with its links followed as the system follows them, then the rest. None
    // where that cannot be known: a link to nothing (the write would make its target), a ".." or
    // "." below what exists, or a file with another name (a hard link: the write changes both).
    static std::optional<QString> landing(const QString& path)
    {
        QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QStringList rest;
        while (!parts.isEmpty()) {
            const QFileInfo info(QLatin1Char('/') + parts.join(QLatin1Char('/')));
            if (info.exists() || info.isSymLink()) {
                break;
            }
            rest.prepend(parts.takeLast());
        }
        if (rest.contains(QLatin1String("..")) || rest.contains(QLatin1String("."))) {
            return std::nullopt;
        }
        QString resolved = QStringLiteral("/");
        if (!parts.isEmpty()) {
            const QString existing = QLatin1Char('/') + parts.join(QLatin1Char('/'));
            resolved = QFileInfo(existing).canonicalFilePath();
            if (resolved.isEmpty() || (rest.isEmpty() && hasOtherNames(existing))) {
                return std::nullopt;
            }
        }
        return rest.isEmpty() ? resolved : QDir(resolved).filePath(rest.join(QLatin1Char('/')));
    }

    static bool hasOtherNames(const QString& path)
    {
        struct stat info
        {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
               info.st_nlink > 1;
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
    // xdg-open takes one address only: whatever follows these beginnings is a web address.
    static const QHash<QString, QStringList> beginnings{
        {QStringLiteral("xdg-open"),
         {QStringLiteral("xdg-open http://"), QStringLiteral("xdg-open https://")}}};
    QStringList rules;
    for (const QString& name : commands()) {
        if (!ShellArgumentRules::checksArguments(name)) {
            rules.append(QStringLiteral("Bash(") + name + QStringLiteral(":*)"));
        }
        for (const QString& beginning : beginnings.value(name)) {
            rules.append(QStringLiteral("Bash(") + beginning + QStringLiteral(":*)"));
        }
    }
    return rules;
}

QString overlongRefusal()
{
    return QStringLiteral("a line over %1 characters").arg(kMaxLineLength);
}

bool isOverlong(const QString& line)
{
    return line.size() > kMaxLineLength;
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
