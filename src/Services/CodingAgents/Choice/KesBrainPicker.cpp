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
    QPointer<KesBrainPicker> self(this);
    setStatus(KesBrainKind::grok, grokStatus());
    const KesBrainStatus claude = co_await claudeStatus();
    if (!self) {
        co_return;
    }
    setStatus(KesBrainKind::claude, claude);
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

QCoro::Task<KesBrainStatus> KesBrainPicker::claudeStatus()
{
    const std::optional<QString> program =
        AgentPrograms::claude(m_desktop.programs.home, m_desktop.programs.isExecutable);
    if (!program) {
        co_return KesBrainStatus::missing;
    }
    const std::optional<QByteArray> output =
        co_await run(*program, {QStringLiteral("auth"), QStringLiteral("status"), QStringLiteral("--json")});
    co_return output ? parseClaudeAuth(*output) : KesBrainStatus::ready;
}

QCoro::Task<std::optional<QByteArray>> KesBrainPicker::run(QString program, QStringList arguments)
{
    ChildProcessLaunch launch;
    launch.program = std::move(program);
    launch.arguments = std::move(arguments);
    launch.environment = m_desktop.environment;
    const QString inherited = m_desktop.environment.value(QStringLiteral("PATH"));
    launch.environment.insert(
        QStringLiteral("PATH"),
        AgentPrograms::searchPath(std::nullopt, std::nullopt, m_desktop.programs.home,
                                  inherited.isEmpty() ? std::nullopt : std::optional(inherited),
                                  std::nullopt));
    launch.input = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.timeout = m_desktop.statusTimeout;

    const CollectedOutput done = co_await m_desktop.processes.run(std::move(launch), 64 * 1024);
    co_return done.exit.kind == ChildExit::Kind::Exited ? std::optional(done.output) : std::nullopt;
}

KesBrainStatus KesBrainPicker::parseClaudeAuth(const QByteArray& output)
{
    const QJsonDocument document = QJsonDocument::fromJson(output);
    if (!document.isObject()) {
        return KesBrainStatus::ready;
    }
    const QJsonValue loggedIn = document.object().value(QStringLiteral("loggedIn"));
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
    if (!program || !m_desktop.signIn.open(TerminalSignIn::shellQuote(*program) + command)) {
        return;
    }
    setLoginWaiting(kind);
    watch(kind, m_watch.next(), false);
}

QCoro::Task<> KesBrainPicker::watch(KesBrainKind kind, Generation::Ticket ticket, bool untilInstalled)
{
    QPointer<KesBrainPicker> self(this);
    const std::chrono::milliseconds interval = m_desktop.watchInterval;
    const int passes = m_desktop.watchPasses;
    for (int pass = 0; pass < passes; ++pass) {
        co_await pauseFor(interval);
        if (!self || !m_watch.isCurrent(ticket)) {
            co_return;
        }
        const KesBrainStatus found = kind == KesBrainKind::grok ? grokStatus() : co_await claudeStatus();
        if (!self || !m_watch.isCurrent(ticket)) {
            co_return;
        }
        if (untilInstalled ? found != KesBrainStatus::missing : found == KesBrainStatus::ready) {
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
