/*
 * Holds the card's draft choice and the status of each agent, and writes the draft to the settings
 * only in start(). refresh() checks the agents and settles on a ready one; login() and install()
 * each start a polling watch that updates the same statuses. The watches share one generation
 * counter, so a newer watch, start(), close() or destruction ends the one before. Code that
 * resumes after a wait has to confirm that the picker still exists before it touches a member.
 */
#include "Services/CodingAgents/Choice/KesBrainPicker.h"

#include "Core/Base/PauseFor.h"
#include "Platform/ChildProcess.h"
#include "Services/CodingAgents/Programs/TerminalSignIn.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

KesBrainPicker::KesBrainPicker(KesBrainSettings& settings, Desktop desktop, QObject* parent)
    : QObject(parent), m_settings(settings), m_desktop(std::move(desktop))
{
    // These are working copies: closing the card without start() leaves the stored settings as
    // they were.
    m_fast = m_settings.isFast();
    m_memory = m_settings.memoryEnabled();
    m_selection = m_settings.brain();
    for (const KesBrainOption& row : KesBrainOption::all()) {
        m_statuses.insert(int(row.kind), row.supported ? KesBrainStatus::checking : KesBrainStatus::soon);
    }
}

KesBrainPicker::~KesBrainPicker()
{
    m_watch.invalidate();
}

KesBrainStatus KesBrainPicker::status(KesBrainKind kind) const
{
    return m_statuses.value(int(kind), KesBrainStatus::checking);
}

bool KesBrainPicker::anyReady() const
{
    return std::ranges::any_of(m_statuses, [](KesBrainStatus s) { return s == KesBrainStatus::ready; });
}

bool KesBrainPicker::canStart() const
{
    return m_selection && status(*m_selection) == KesBrainStatus::ready;
}

bool KesBrainPicker::stillChecking() const
{
    return std::ranges::any_of(m_statuses, [](KesBrainStatus s) { return s == KesBrainStatus::checking; });
}

void KesBrainPicker::setSelection(std::optional<KesBrainKind> kind)
{
    m_selection = kind;
    emit changed();
}

void KesBrainPicker::setFast(bool fast)
{
    m_fast = fast;
    emit changed();
}

void KesBrainPicker::setMemory(bool memory)
{
    m_memory = memory;
    emit changed();
}

void KesBrainPicker::setStatus(KesBrainKind kind, KesBrainStatus status)
{
    m_statuses.insert(int(kind), status);
    emit changed();
}

void KesBrainPicker::setLoginWaiting(std::optional<KesBrainKind> kind)
{
    m_loginWaiting = kind;
    emit changed();
}

QCoro::Task<> KesBrainPicker::refresh()
{
    // The picker can be destroyed while the status command runs, so this guard is tested before
    // any member is used again.
    QPointer<KesBrainPicker> self(this);
    // Grok's status comes from a direct check without a child process, so it is shown before the
    // wait for Claude Code begins.
    setStatus(KesBrainKind::grok, grokStatus());
    const auto [claude, problem] = co_await claudeStatus();
    if (!self) {
        co_return;
    }
    // The problem is stored before the status because setStatus() emits changed, and a listener
    // may read both at once.
    m_problems.insert(int(KesBrainKind::claude), problem);
    setStatus(KesBrainKind::claude, claude);
    // A selection that is ready is kept, including one made during the wait. Otherwise the first
    // ready row wins: with claude at needsLogin and grok ready, grok is selected. With no row
    // ready, the selection is cleared.
    if (!m_selection || status(*m_selection) != KesBrainStatus::ready) {
        std::optional<KesBrainKind> first;
        for (const KesBrainOption& row : KesBrainOption::all()) {
            if (status(row.kind) == KesBrainStatus::ready) {
                first = row.kind;
                break;
            }
        }
        setSelection(first);
    }
}

KesBrainStatus KesBrainPicker::grokStatus() const
{
    if (!AgentPrograms::grok(m_desktop.programs.home, m_desktop.programs.isExecutable)) {
        return KesBrainStatus::missing;
    }
    return AgentPrograms::isGrokSignedIn(m_desktop.programs.home, m_desktop.environment)
               ? KesBrainStatus::ready
               : KesBrainStatus::needsLogin;
}

QCoro::Task<std::pair<KesBrainStatus, QString>> KesBrainPicker::claudeStatus()
{
    const std::optional<QString> program =
        AgentPrograms::claude(m_desktop.programs.home, m_desktop.programs.isExecutable);
    if (!program) {
        co_return std::pair(KesBrainStatus::missing, QString());
    }
    const CollectedOutput done =
        co_await run(*program, {QStringLiteral("auth"), QStringLiteral("status"), QStringLiteral("--json")});
    // This comes before parsing because a program that could not run prints no JSON, and
    // parseClaudeAuth() would take that for ready.
    if (const std::optional<QString> problem = startProblem(done)) {
        co_return std::pair(KesBrainStatus::broken, *problem);
    }
    // A command that was stopped or timed out may have left partial output, so it is not parsed
    // and the agent counts as ready.
    const bool answered = done.exit.kind == ChildExit::Kind::Exited;
    co_return std::pair(answered ? parseClaudeAuth(done.output) : KesBrainStatus::ready, QString());
}

std::optional<QString> KesBrainPicker::startProblem(const CollectedOutput& done)
{
    // The program's own error text is preferred as the reason; the exit description stands in when
    // it printed none.
    const QString said = QString::fromUtf8(done.lastError).trimmed();
    switch (done.exit.kind) {
    case ChildExit::Kind::FailedToStart:
        return done.exit.reason;
    case ChildExit::Kind::Signaled:
        return said.isEmpty() ? done.exit.description() : said;
    case ChildExit::Kind::Exited:
        // 126 and 127: the program or the interpreter it names could not be run (env's and the
        // shell's codes). Any other exit comes from the agent itself, if only refusing the command.
        if (done.exit.code != 126 && done.exit.code != 127) {
            return std::nullopt;
        }
        return said.isEmpty() ? done.exit.description() : said;
    case ChildExit::Kind::Stopped:
    case ChildExit::Kind::TimedOut:
        break;
    }
    return std::nullopt;
}

QString KesBrainPicker::programPath(const QString& program) const
{
    // An unset and an empty PATH both read as empty here, and both are passed on as no inherited
    // path.
    const QString inherited = m_desktop.environment.value(QStringLiteral("PATH"));
    return AgentPrograms::searchPath(std::nullopt, std::nullopt, m_desktop.programs.home,
                                     inherited.isEmpty() ? std::nullopt : std::optional(inherited),
                                     std::nullopt, program,
                                     AgentPrograms::loginEnvironment().value(QStringLiteral("PATH")));
}

QCoro::Task<CollectedOutput> KesBrainPicker::run(QString program, QStringList arguments)
{
    ChildProcessLaunch launch;
    launch.environment = m_desktop.environment;
    // The path is worked out from program before the next line moves the string away; swapping the
    // two would pass a moved-from name.
    launch.environment.insert(QStringLiteral("PATH"), programPath(program));
    launch.program = std::move(program);
    launch.arguments = std::move(arguments);
    launch.input = ChildChannel::Null;
    // startProblem() takes its explanation from the error stream, so that stream has to be
    // captured.
    launch.error = ChildChannel::Pipe;
    launch.timeout = m_desktop.statusTimeout;
    co_return co_await m_desktop.processes.run(std::move(launch), 64 * 1024);
}

KesBrainStatus KesBrainPicker::parseClaudeAuth(const QByteArray& output)
{
    const QJsonDocument document = QJsonDocument::fromJson(output);
    if (!document.isObject()) {
        return KesBrainStatus::ready;
    }
    const QJsonValue loggedIn = document.object().value(QStringLiteral("loggedIn"));
    // Only a real Boolean false counts. A missing key, a null or the text "false" all give ready.
    if (loggedIn.isBool() && !loggedIn.toBool()) {
        return KesBrainStatus::needsLogin;
    }
    return KesBrainStatus::ready;
}

void KesBrainPicker::login(KesBrainKind kind)
{
    std::optional<QString> program;
    QString command;
    if (kind == KesBrainKind::claude) {
        program = AgentPrograms::claude(m_desktop.programs.home, m_desktop.programs.isExecutable);
        command = QStringLiteral(" auth login");
    } else if (kind == KesBrainKind::grok) {
        program = AgentPrograms::grok(m_desktop.programs.home, m_desktop.programs.isExecutable);
        command = QStringLiteral(" login");
    }
    // Codex also ends here, since neither branch above looks for its program.
    if (!program) {
        return;
    }
    // The PATH assignment precedes the program, so it applies to that one command in the
    // terminal's shell. Both paths are quoted because they may contain spaces; the trailing
    // subcommand is a fixed text.
    const QString commandLine = QStringLiteral("PATH=") + TerminalSignIn::shellQuote(programPath(*program)) +
                                QLatin1Char(' ') + TerminalSignIn::shellQuote(*program) + command;
    // When no terminal opens, the waiting state and a watch already running are left untouched.
    if (!m_desktop.signIn.open(commandLine)) {
        return;
    }
    setLoginWaiting(kind);
    // Taking a new ticket makes an earlier watch stop at its next check. The returned task is
    // dropped on purpose: a QCoro task starts at once and runs on without its handle.
    watch(kind, m_watch.next(), false);
}

QCoro::Task<> KesBrainPicker::watch(KesBrainKind kind, Generation::Ticket ticket, bool untilInstalled)
{
    QPointer<KesBrainPicker> self(this);
    // Both limits are copied before the first wait, so the loop never reads them from a picker
    // that is gone. With the defaults, 150 passes of 2 seconds make five minutes of pauses, plus
    // the time the status commands take.
    const std::chrono::milliseconds interval = m_desktop.watchInterval;
    const int passes = m_desktop.watchPasses;
    for (int pass = 0; pass < passes; ++pass) {
        co_await pauseFor(interval);
        if (!self || !m_watch.isCurrent(ticket)) {
            co_return;
        }
        const auto [found, problem] =
            kind == KesBrainKind::grok ? std::pair(grokStatus(), QString()) : co_await claudeStatus();
        // Checked a second time because the Claude Code command is another wait, during which the
        // card can close or a newer watch can begin.
        if (!self || !m_watch.isCurrent(ticket)) {
            co_return;
        }
        m_problems.insert(int(kind), problem);
        // After an installation any status but missing ends the watch, even needsLogin or broken;
        // after a sign-in only ready does.
        if (untilInstalled ? found != KesBrainStatus::missing : found == KesBrainStatus::ready) {
            // The members are set directly, not through the setters, so that listeners get one
            // changed signal with status, selection and waiting state already in agreement.
            m_statuses.insert(int(kind), found);
            if (found == KesBrainStatus::ready) {
                m_selection = kind;
            }
            m_loginWaiting.reset();
            m_watch.invalidate();
            emit changed();
            co_return;
        }
    }
    // The passes ran out. Only the current watch may clear the waiting state, as a newer one may
    // have set it for its own agent.
    if (self && m_watch.isCurrent(ticket)) {
        m_watch.invalidate();
        setLoginWaiting(std::nullopt);
    }
}

void KesBrainPicker::install(KesBrainKind kind)
{
    KesHelp::open(m_desktop.opener, m_desktop.apiBase, KesBrainKinds::rawValue(kind));
    // The person installs it while the card is open: it is looked for until it is there.
    if (kind == KesBrainKind::claude || kind == KesBrainKind::grok) {
        // Unlike login(), this leaves the waiting state alone.
        watch(kind, m_watch.next(), true);
    }
}

void KesBrainPicker::openHelp()
{
    KesHelp::open(m_desktop.opener, m_desktop.apiBase, QStringLiteral("setup"));
}

void KesBrainPicker::start()
{
    if (!m_selection || !canStart()) {
        return;
    }
    // The whole draft is saved before started is emitted, so a listener that reads the settings
    // finds the new choice.
    m_settings.setBrain(m_selection);
    m_settings.setFast(m_fast);
    m_settings.setMemoryEnabled(m_memory);
    m_watch.invalidate();
    Q_EMIT started(KesBrainOption::option(*m_selection));
}

void KesBrainPicker::close()
{
    m_watch.invalidate();
    Q_EMIT closed();
}
