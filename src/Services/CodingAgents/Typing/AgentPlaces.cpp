#include "Services/CodingAgents/Typing/AgentPlaces.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ProcessTable.h"

#include <QRegularExpression>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcAgentPlace, "AgentPlace")

namespace {

const QString kTmux = QStringLiteral("TMUX");
const QString kTmuxPane = QStringLiteral("TMUX_PANE");
const QString kWindowId = QStringLiteral("WINDOWID");
const QString kKonsoleService = QStringLiteral("KONSOLE_DBUS_SERVICE");
const QString kKonsoleSession = QStringLiteral("KONSOLE_DBUS_SESSION");
const QString kKonsoleWindow = QStringLiteral("KONSOLE_DBUS_WINDOW");

// How many parents are followed from an agent up to its pane's process.
constexpr int kMaxDepth = 16;

// tmux names its server as "<socket>,<server pid>,<session>"; the socket may hold commas itself.
QString tmuxSocket(const QString& value)
{
    const qsizetype session = value.lastIndexOf(u',');
    const qsizetype server = session > 0 ? value.lastIndexOf(u',', session - 1) : -1;
    return server > 0 ? value.left(server) : QString();
}

std::optional<int> konsoleSessionNumber(const QString& path)
{
    static const QRegularExpression pattern(QStringLiteral("^/Sessions/(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(path);
    return match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
}

} // namespace

AgentPlaces::AgentPlaces(const Platform& platform) : m_platform(platform) {}

const QStringList& AgentPlaces::variables()
{
    static const QStringList names{kTmux,           kTmuxPane,       kWindowId,
                                   kKonsoleService, kKonsoleSession, kKonsoleWindow};
    return names;
}

QList<DesktopInput::Window> AgentPlaces::windowsOf(qint64 host)
{
    QList<DesktopInput::Window> windows = m_platform.desktop.windows();
    windows.removeIf([host](const DesktopInput::Window& window) {
        return window.processId != host || window.desktopPart;
    });
    return windows;
}

QCoro::Task<std::optional<AgentPlaces::Place>> AgentPlaces::locate(qint32 agent, qint32 host)
{
    const std::optional<Environment> environment = m_platform.processes.environment(agent, variables());
    if (!environment) {
        qCWarning(lcAgentPlace, "окружение агента %d не прочитать (не наш процесс или завершился)", agent);
        co_return std::nullopt;
    }
    // A terminal started from a tmux pane hands the pane's variables on: they count only for an
    // agent the pane runs.
    if (environment->contains(kTmux) && environment->contains(kTmuxPane)) {
        if (std::optional<Place> pane = co_await paneOf(agent, *environment)) {
            co_return pane;
        }
    }
    const unsigned long window = namedWindow(*environment, host);
    if (environment->contains(kKonsoleService) && environment->contains(kKonsoleSession) &&
        environment->contains(kKonsoleWindow)) {
        if (std::optional<Place> tab = co_await konsoleTabOf(host, *environment, window)) {
            co_return tab;
        }
    }
    if (window != 0) {
        if (std::optional<Place> place = windowOfOneTerminal(host, window)) {
            co_return place;
        }
        qCWarning(lcAgentPlace, "в окне агента %d не одна вкладка, и какая его — не сказано", agent);
        co_return std::nullopt;
    }
    if (std::optional<Place> place = soleTerminal(host)) {
        co_return place;
    }
    qCWarning(lcAgentPlace, "у хоста %d агента %d несколько окон или вкладок, и какая его — не сказано", host,
              agent);
    co_return std::nullopt;
}

QCoro::Task<std::optional<AgentPlaces::Place>> AgentPlaces::paneOf(qint32 agent, Environment environment)
{
    if (!m_platform.multiplexer) {
        co_return std::nullopt;
    }
    const TerminalMultiplexer::Pane pane{tmuxSocket(environment.value(kTmux)), environment.value(kTmuxPane)};
    static const QRegularExpression paneId(QStringLiteral("^%\\d+$"));
    if (pane.socket.isEmpty() || !paneId.match(pane.pane).hasMatch()) {
        co_return std::nullopt;
    }
    const std::optional<qint64> process = co_await m_platform.multiplexer->paneProcess(pane);
    if (!process || !descendsFrom(agent, *process)) {
        qCInfo(lcAgentPlace, "панель tmux %s не держит агента %d", qUtf8Printable(pane.pane), agent);
        co_return std::nullopt;
    }
    co_return Place{0, pane, std::nullopt};
}

QCoro::Task<std::optional<AgentPlaces::Place>> AgentPlaces::konsoleTabOf(qint32 host, Environment environment,
                                                                         unsigned long window)
{
    const std::optional<int> number = konsoleSessionNumber(environment.value(kKonsoleSession));
    if (!m_platform.konsole || !number || window == 0) {
        co_return std::nullopt;
    }
    const KonsoleSessions::Session session{environment.value(kKonsoleService),
                                           environment.value(kKonsoleWindow), *number};
    KonsoleSessions& konsole = *m_platform.konsole;
    // A program started from Konsole hands its variables on: they count only for Konsole itself.
    if (co_await konsole.serviceProcess(session.service) != std::optional<qint64>(host)) {
        co_return std::nullopt;
    }
    // A tab moved to another window leaves its variables naming the old one.
    const std::optional<QList<int>> sessions = co_await konsole.sessions(session);
    if (!sessions || !sessions->contains(session.session)) {
        qCWarning(lcAgentPlace, "окно Konsole %s не держит сессию %d", qUtf8Printable(session.window),
                  session.session);
        co_return std::nullopt;
    }
    co_return Place{window, std::nullopt, session};
}

// The host's window that the agent's WINDOWID names (the window itself or one inside it); 0 when
// it names none of the host's.
unsigned long AgentPlaces::namedWindow(const Environment& environment, qint64 host)
{
    bool ok = false;
    const unsigned long named = environment.value(kWindowId).toULong(&ok);
    if (!ok || named == 0) {
        return 0;
    }
    const unsigned long window = m_platform.desktop.topLevelOf(named);
    const QList<DesktopInput::Window> windows = windowsOf(host);
    const bool hosts =
        std::any_of(windows.cbegin(), windows.cend(),
                    [window](const DesktopInput::Window& candidate) { return candidate.id == window; });
    return hosts ? window : 0;
}

// The window, when no other terminal of the host (a child of it) may be in it: a child whose
// environment names this window, or cannot be read, may be another tab of it.
std::optional<AgentPlaces::Place> AgentPlaces::windowOfOneTerminal(qint32 host, unsigned long window)
{
    int terminals = 0;
    for (const qint32 child : childrenOf(host)) {
        const std::optional<Environment> environment = m_platform.processes.environment(child, {kWindowId});
        if (!environment || namedWindow(*environment, host) == window) {
            ++terminals;
        }
    }
    return terminals == 1 ? std::optional(Place{window, std::nullopt, std::nullopt}) : std::nullopt;
}

// The host's only window, when the host runs one terminal alone.
std::optional<AgentPlaces::Place> AgentPlaces::soleTerminal(qint32 host)
{
    const QList<DesktopInput::Window> windows = windowsOf(host);
    if (windows.size() != 1 || childrenOf(host).size() != 1) {
        return std::nullopt;
    }
    return Place{windows.constFirst().id, std::nullopt, std::nullopt};
}

QCoro::Task<bool> AgentPlaces::isReady(Place place)
{
    if (place.pane) {
        co_return m_platform.multiplexer &&
            (co_await m_platform.multiplexer->paneProcess(*place.pane)).has_value();
    }
    if (place.konsoleSession) {
        co_return m_platform.konsole&& co_await m_platform.konsole->currentSession(*place.konsoleSession) ==
            std::optional<int>(place.konsoleSession->session);
    }
    co_return true;
}

QCoro::Task<bool> AgentPlaces::select(Place place)
{
    if (!place.konsoleSession || !m_platform.konsole) {
        co_return co_await isReady(place);
    }
    if (co_await isReady(place)) {
        co_return true;
    }
    qCInfo(lcAgentPlace, "делаю текущей сессию Konsole %d", place.konsoleSession->session);
    if (!co_await m_platform.konsole->makeCurrent(*place.konsoleSession)) {
        co_return false;
    }
    co_return co_await isReady(place);
}

QList<qint32> AgentPlaces::childrenOf(qint32 pid)
{
    QList<qint32> children;
    for (const ProcessRow& row : m_platform.processes.rows()) {
        if (row.ppid == pid) {
            children.append(row.pid);
        }
    }
    return children;
}

bool AgentPlaces::descendsFrom(qint32 pid, qint64 ancestor)
{
    QHash<qint32, qint32> parents;
    for (const ProcessRow& row : m_platform.processes.rows()) {
        parents.insert(row.pid, row.ppid);
    }
    qint32 current = pid;
    for (int steps = 0; current > 1 && steps < kMaxDepth; ++steps) {
        if (current == ancestor) {
            return true;
        }
        current = parents.value(current);
    }
    return false;
}
