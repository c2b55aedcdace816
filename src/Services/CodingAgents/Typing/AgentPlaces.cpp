/*
 * Finds where keys must go to reach one agent, and checks again later that they still would.
 * `locate` tries the tmux pane, then the Konsole tab, then a window that can hold only this
 * agent's terminal, and last the host's sole window. In the pane and tab steps an empty result
 * means "try the next way", while a refusal ends the search. `check` looks at a found place anew,
 * and `select` may first bring its Konsole tab forward. Inherited variables can name a foreign
 * place, so each is compared with the processes, terminals or windows it should match.
 */
#include "Services/CodingAgents/Typing/AgentPlaces.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Accessibility.h"
#include "Platform/TerminalWindowClass.h"
#include "Services/CodingAgents/Typing/TerminalElementSearch.h"
#include "Services/CodingAgents/Typing/TerminalFocus.h"

#include <QCoroFuture>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcAgentPlace, "AgentPlace")

namespace {

const QString kTmux = QStringLiteral("TMUX");
const QString kTmuxPane = QStringLiteral("TMUX_PANE");
const QString kWindowId = QStringLiteral("WINDOWID");
const QString kKonsoleService = QStringLiteral("KONSOLE_DBUS_SERVICE");
const QString kKonsoleSession = QStringLiteral("KONSOLE_DBUS_SESSION");
const QString kKonsoleWindow = QStringLiteral("KONSOLE_DBUS_WINDOW");

// How many parents are followed from an agent up to its pane's, tab's or host's process.
constexpr int kMaxDepth = 16;

// tmux names its server as "<socket>,<server pid>,<session>"; the socket may hold commas itself.
QString tmuxSocket(const QString& value)
{
    // Reads from the right: "/tmp/tmux-1000/default,4242,0" gives "/tmp/tmux-1000/default". The
    // `session > 0` test matters because a start position of -1 would make lastIndexOf search from
    // the end again. Fewer than two commas, or no socket before them, gives an empty string.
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

AgentPlaces::Located refused(AgentRefusal refusal)
{
    return makeError(refusal);
}

QHash<qint32, qint32> parentsOf(const QList<ProcessRow>& rows)
{
    QHash<qint32, qint32> parents;
    for (const ProcessRow& row : rows) {
        parents.insert(row.pid, row.ppid);
    }
    return parents;
}

// A process counts as its own descendant. A parent missing from the table reads as 0 and ends the
// walk, and the step limit ends it if the table ever holds a loop.
bool descends(const QHash<qint32, qint32>& parent, qint32 pid, qint64 ancestor)
{
    qint32 current = pid;
    for (int steps = 0; current > 1 && steps < kMaxDepth; ++steps) {
        if (current == ancestor) {
            return true;
        }
        current = parent.value(current);
    }
    return false;
}

} // namespace

// The order decides the reason given: an absent, unread, zombie or dead process is no agent, then
// a stopped one, then one that does not hold its terminal. No refusal also guarantees that the row
// has a value.
std::optional<AgentRefusal> agentTerminalRefusal(const std::optional<ProcessRow>& agent)
{
    if (!agent || agent->state == 0 || agent->state == 'Z' || agent->state == 'X') {
        return AgentRefusal::NoAgent;
    }
    if (!agent->isRunning()) {
        return AgentRefusal::Stopped;
    }
    if (!agent->holdsItsTerminal()) {
        return AgentRefusal::InBackground;
    }
    return std::nullopt;
}

AgentPlaces::AgentPlaces(const Platform& platform) : m_platform(platform) {}

const QStringList& AgentPlaces::variables()
{
    // Only these variables are asked for when `locate` reads the agent's environment, so one it
    // should use must be listed here as well.
    static const QStringList names{kTmux,           kTmuxPane,       kWindowId,
                                   kKonsoleService, kKonsoleSession, kKonsoleWindow};
    return names;
}

QList<DesktopInput::Window> AgentPlaces::windowsOf(qint64 host)
{
    QList<DesktopInput::Window> windows = m_platform.desktop.windows();
    // Desktop parts are left out because `soleTerminal` counts these windows and would otherwise
    // see one too many.
    windows.removeIf([host](const DesktopInput::Window& window) {
        return window.processId != host || window.desktopPart;
    });
    return windows;
}

// Goes from the evidence that names a single pane or tab to the evidence that only rules out
// others. Each step relies on the earlier ones, so their order matters.
QCoro::Task<AgentPlaces::Located> AgentPlaces::locate(qint32 agent, qint32 host)
{
    const std::optional<ProcessRow> row = m_platform.processes.row(agent);
    if (const std::optional<AgentRefusal> refusal = agentTerminalRefusal(row)) {
        qCWarning(lcAgentPlace, "агент %d не держит свой терминал (состояние %c): не печатаю", agent,
                  row && row->state != 0 ? row->state : '?');
        co_return refused(*refusal);
    }
    const std::optional<Environment> environment = m_platform.processes.environment(agent, variables());
    if (!environment) {
        qCWarning(lcAgentPlace, "окружение агента %d не прочитать (не наш процесс или завершился)", agent);
        co_return refused(AgentRefusal::NoAgent);
    }
    // Having both variables is not enough: a terminal opened from a pane inherits them. In that
    // case `paneOf` returns nothing and the window is looked for instead.
    if (environment->contains(kTmux) && environment->contains(kTmuxPane)) {
        if (std::optional<Located> pane = co_await paneOf(*row, *environment)) {
            co_return *pane;
        }
    }
    unsigned long window = namedWindow(*environment, host);
    // A doubtful window is dropped and not refused, as the host may still have just one window and
    // one terminal. The Konsole step needs the window too, so it is passed over as well.
    if (window != 0 && !chainNames(agent, host, window)) {
        qCWarning(lcAgentPlace, "WINDOWID агента %d не тот, что у оболочки его вкладки", agent);
        window = 0;
    }
    if (environment->contains(kKonsoleService) && environment->contains(kKonsoleSession) &&
        environment->contains(kKonsoleWindow)) {
        // Tried before the plain window, since it can tell the agent's tab in a window that holds
        // several.
        if (std::optional<Place> tab = co_await konsoleTabOf(*row, host, *environment, window)) {
            co_return *tab;
        }
    }
    if (window != 0) {
        co_return windowOfOneTerminal(agent, host, window);
    }
    co_return soleTerminal(*row, host);
}

// The pane the agent's variables name, when its terminal is the agent's: nothing when it is not
// (variables handed on by a terminal started from another pane), else the place or the reason
// why its keys would reach other panes too.
QCoro::Task<std::optional<AgentPlaces::Located>> AgentPlaces::paneOf(ProcessRow agent,
                                                                     Environment environment)
{
    if (!m_platform.multiplexer) {
        co_return std::nullopt;
    }
    const TerminalMultiplexer::Pane pane{tmuxSocket(environment.value(kTmux)), environment.value(kTmuxPane)};
    // A pane id looks like "%5"; anything else is not passed on to tmux.
    static const QRegularExpression paneId(QStringLiteral("^%\\d+$"));
    if (pane.socket.isEmpty() || !paneId.match(pane.pane).hasMatch()) {
        co_return std::nullopt;
    }
    const std::optional<TerminalMultiplexer::PaneState> state =
        co_await m_platform.multiplexer->paneState(pane);
    const QString terminal = terminalDevicePath(agent.terminal);
    // The terminal device is the proof: the pane must show the very device the agent runs on.
    if (!state || terminal.isEmpty() || state->terminal != terminal) {
        qCInfo(lcAgentPlace, "панель tmux %s не терминал агента %d", qUtf8Printable(pane.pane), agent.pid);
        co_return std::nullopt;
    }
    if (state->synchronized) {
        qCWarning(lcAgentPlace, "панель tmux %s повторяет клавиши в другие панели",
                  qUtf8Printable(pane.pane));
        co_return refused(AgentRefusal::SynchronizedPanes);
    }
    // The window stays 0, as the pane alone says where the keys go.
    co_return Place{0, pane, std::nullopt, agent.pid};
}

// Accepts the tab only when the D-Bus service belongs to the host, the window still lists the
// session, and the session's processes include the agent in the foreground. If one of these fails,
// the result is empty and `locate` goes on.
QCoro::Task<std::optional<AgentPlaces::Place>>
AgentPlaces::konsoleTabOf(ProcessRow agent, qint32 host, Environment environment, unsigned long window)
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
    // A variable a start-up file set names a tab, not the agent's: the tab's own processes tell.
    const std::optional<KonsoleSessions::SessionProcesses> processes = co_await konsole.processes(session);
    // The foreground process may be the leader of the agent's group and not the agent. With a
    // wrapper 200 leading group 200 and the agent 201 in it, a foreground of 200 still matches.
    if (!processes || !descendsFrom(agent.pid, processes->process) ||
        (processes->foreground != agent.pid && processes->foreground != agent.processGroup)) {
        qCWarning(lcAgentPlace, "сессия Konsole %d не держит агента %d", session.session, agent.pid);
        co_return std::nullopt;
    }
    co_return Place{window, std::nullopt, session, agent.pid};
}

// The host's window that the agent's WINDOWID names (the window itself or one inside it); 0 when
// it names none of the host's.
unsigned long AgentPlaces::namedWindow(const Environment& environment, qint64 host)
{
    // A missing variable, text that is no number and a window of another application all end as 0,
    // so callers can't tell them apart.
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

// Every process from the agent up to the host's child names the window: a WINDOWID that a
// start-up file or a launcher set names its own guess, the terminal's is in the tab's shell.
bool AgentPlaces::chainNames(qint32 agent, qint32 host, unsigned long window)
{
    // With host 50, shell 100 and agent 200, both 200 and 100 must name the window; the host's own
    // environment is not read. An environment that cannot be read, or a chain that does not reach
    // the host within the limit, gives false.
    const QHash<qint32, qint32> parent = parentsOf(m_platform.processes.rows());
    qint32 current = agent;
    for (int steps = 0; current > 1 && steps < kMaxDepth; ++steps) {
        const std::optional<Environment> environment = m_platform.processes.environment(current, {kWindowId});
        if (!environment || namedWindow(*environment, host) != window) {
            return false;
        }
        if (parent.value(current) == host) {
            return true;
        }
        current = parent.value(current);
    }
    return false;
}

// The window, when no other terminal of the host (a child of it) may be in it: a child whose
// environment names this window, names none of the host's, or cannot be read, may be another tab
// of it.
AgentPlaces::Located AgentPlaces::windowOfOneTerminal(qint32 agent, qint32 host, unsigned long window)
{
    // The agent's own branch counts too, so exactly one is expected. If two children name windows
    // A and B, the agent in A is alone there; a third child that names neither might be in A,
    // which makes two and a refusal.
    int terminals = 0;
    for (const ProcessRow& row : m_platform.processes.rows()) {
        if (row.ppid != host) {
            continue;
        }
        const std::optional<Environment> environment = m_platform.processes.environment(row.pid, {kWindowId});
        const unsigned long named = environment ? namedWindow(*environment, host) : 0;
        if (named == window || named == 0) {
            ++terminals;
        }
    }
    if (terminals != 1) {
        qCWarning(lcAgentPlace, "в окне агента %d может быть не одна вкладка, и какая его — не сказано",
                  agent);
        return refused(AgentRefusal::UnknownTab);
    }
    return Place{window, std::nullopt, std::nullopt, agent};
}

// The host's only window, when the agent's terminal is the only one among all the host's
// descendants.
AgentPlaces::Located AgentPlaces::soleTerminal(const ProcessRow& agent, qint32 host)
{
    const QList<DesktopInput::Window> windows = windowsOf(host);
    const QList<ProcessRow> rows = m_platform.processes.rows();
    const QHash<qint32, qint32> parent = parentsOf(rows);
    // A set, so a shell and its programs on one terminal count once. The host is skipped because
    // its own terminal is the one it was started from, not one it shows.
    QSet<quint32> terminals;
    for (const ProcessRow& row : rows) {
        if (row.terminal != 0 && row.pid != host && descends(parent, row.pid, host)) {
            terminals.insert(row.terminal);
        }
    }
    // Comparing whole sets checks both that there is one terminal and that it is the agent's.
    if (windows.size() != 1 || terminals != QSet<quint32>{agent.terminal}) {
        qCWarning(lcAgentPlace, "у хоста %d агента %d окон: %lld, терминалов: %lld — какой его, не сказано",
                  host, agent.pid, static_cast<long long>(windows.size()),
                  static_cast<long long>(terminals.size()));
        return refused(severalTerminals(host));
    }
    const DesktopInput::Window& window = windows.constFirst();
    // A host that is not a terminal application is remembered as an editor, which makes `check`
    // ask where its focus is.
    const qint32 editor = TerminalWindowClass::matches({window.appName}) ? 0 : host;
    return Place{window.id, std::nullopt, std::nullopt, agent.pid, editor};
}

// An editor's terminals are panes of it; any other host's are its windows or tabs.
AgentRefusal AgentPlaces::severalTerminals(qint32 host)
{
    // Only chooses the reason for a refusal already decided. A host without windows gets
    // `UnknownTab`.
    const QList<DesktopInput::Window> windows = windowsOf(host);
    const bool editor = std::any_of(windows.cbegin(), windows.cend(), [](const DesktopInput::Window& window) {
        return TerminalWindowClass::hostsTerminal({window.appName});
    });
    return editor ? AgentRefusal::EditorTerminals : AgentRefusal::UnknownTab;
}

// An empty result means the keys would still arrive. The agent may have ended, stopped or lost its
// terminal since the place was found, so nothing from `locate` is taken as still true.
QCoro::Task<std::optional<AgentRefusal>> AgentPlaces::check(Place place)
{
    std::optional<ProcessRow> agent;
    if (place.agent != 0) {
        agent = m_platform.processes.row(place.agent);
        if (const std::optional<AgentRefusal> refusal = agentTerminalRefusal(agent)) {
            qCWarning(lcAgentPlace, "агент %d больше не держит свой терминал: не печатаю", place.agent);
            co_return refusal;
        }
    }
    if (place.pane) {
        // Without a multiplexer the pane's state can't be known, which counts as not reachable.
        const std::optional<TerminalMultiplexer::PaneState> state =
            m_platform.multiplexer ? co_await m_platform.multiplexer->paneState(*place.pane) : std::nullopt;
        if (!state) {
            co_return AgentRefusal::NotInFront;
        }
        // The pane still exists but shows another terminal than the agent's.
        if (agent && state->terminal != terminalDevicePath(agent->terminal)) {
            co_return AgentRefusal::UnknownTab;
        }
        co_return state->synchronized ? std::optional(AgentRefusal::SynchronizedPanes) : std::nullopt;
    }
    // An editor's page tabs are its files: its focus tells whether the keys reach the terminal.
    if (place.editor != 0) {
        co_return co_await editorFocusRefusal(place.editor);
    }
    // Konsole sessions are exempt: several tabs are normal there, and the current session is
    // compared below. The tab count comes last in the condition because it may have to ask the
    // accessibility bus.
    if (place.window != 0 && place.agent != 0 && !place.konsoleSession &&
        co_await showsSeveralTabs(place.window)) {
        qCWarning(lcAgentPlace, "в окне агента %d несколько вкладок: не печатаю", place.agent);
        co_return AgentRefusal::UnknownTab;
    }
    if (place.konsoleSession) {
        const bool current =
            m_platform.konsole && co_await m_platform.konsole->currentSession(*place.konsoleSession) ==
                                      std::optional<int>(place.konsoleSession->session);
        // This is the refusal `select` can cure, by making the session current.
        co_return current ? std::nullopt : std::optional(AgentRefusal::NotInFront);
    }
    co_return std::nullopt;
}

// The window is in front, and its tab bar on the accessibility bus holds more than one tab.
QCoro::Task<bool> AgentPlaces::showsSeveralTabs(unsigned long window)
{
    // False also covers a window that is not in front and a bus that is off, so it does not prove
    // there is a single tab.
    Accessibility* accessibility = m_platform.accessibility;
    if (!accessibility || m_platform.desktop.activeWindow() != window) {
        co_return false;
    }
    const qint64 host = m_platform.desktop.activeProcess();
    if (host <= 0 || !co_await accessibility->isBusEnabled()) {
        co_return false;
    }
    const auto tabs = co_await accessibility->request<std::optional<int>>(
        Accessibility::kDefaultTimeLimit,
        [host](AccessibleTree& tree) { return TerminalElementSearch::activeWindowPageTabs(tree, host); });
    // Either the request or the search may come back empty; both become -1 and so do not count as
    // several tabs.
    const int count = tabs.value_or(std::nullopt).value_or(-1);
    qCDebug(lcAgentPlace, "окно агента показывает вкладок: %d", count);
    co_return count > 1;
}

QCoro::Task<std::optional<AgentRefusal>> AgentPlaces::editorFocusRefusal(qint32 editor)
{
    const std::optional<TerminalFocus::Problem> problem =
        co_await TerminalFocus::problem(m_platform.accessibility, editor);
    if (!problem) {
        co_return std::nullopt;
    }
    // Focus that cannot be read refuses just like focus on something else; only the log message
    // differs.
    if (problem->refusal == AgentRefusal::FocusUnreadable) {
        qCWarning(lcAgentPlace,
                  "шина специальных возможностей не говорит, что в фокусе редактора %d: не печатаю", editor);
    } else {
        qCWarning(lcAgentPlace, "в фокусе редактора %d не терминал (%s): не печатаю", editor,
                  qUtf8Printable(problem->focused.value_or(QStringLiteral("ничего"))));
    }
    co_return problem->refusal;
}

QCoro::Task<bool> AgentPlaces::isReady(Place place)
{
    co_return !(co_await check(place)).has_value();
}

// Only a Konsole tab can be brought forward; other places are just checked. A tab that is already
// ready is left as it is.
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
    // Checked again after the switch, because the first check may have failed for a reason that
    // switching does not cure, such as an agent that has ended.
    co_return co_await isReady(place);
}

bool AgentPlaces::descendsFrom(qint32 pid, qint64 ancestor)
{
    // Reads the process table anew on each call, so the answer reflects the present parents.
    return descends(parentsOf(m_platform.processes.rows()), pid, ancestor);
}
