#include "Services/VoiceLayer/FocusContext.h"

#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/ActiveWindowTracker.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The first live session hosted by the application in front whose window title names its project;
// any session of that application when the title is empty.
std::optional<LiveAgentSession> focusedOf(const QList<LiveAgentSession>& live, const FocusInfo& focus)
{
    const QString title = focus.windowTitle.value_or(QString());
    for (const LiveAgentSession& session : live) {
        if (!session.cwd || session.hostPid != focus.pid)
            continue;
        if (title.isEmpty() || title.contains(session.project, Qt::CaseInsensitive))
            return session;
    }
    return std::nullopt;
}

QString sessionsSignature(const QList<LiveAgentSession>& live)
{
    QStringList entries;
    for (const LiveAgentSession& session : live)
        entries.append(session.id + QLatin1Char('|') + session.project);
    return entries.join(QLatin1Char(','));
}

// The agent as the assistant names it: Claude Code is "claude-code", the others by their hooks'
// names.
QString agentOf(const LiveAgentSession& session)
{
    return session.agent == QLatin1String("claude") ? QStringLiteral("claude-code") : session.agent;
}

QJsonArray sessionsEvent(const QList<LiveAgentSession>& live)
{
    QJsonArray sessions;
    for (const LiveAgentSession& session : live) {
        sessions.append(QJsonObject{{QStringLiteral("id"), session.id},
                                    {QStringLiteral("project"), session.project},
                                    {QStringLiteral("agent"), agentOf(session)}});
    }
    return sessions;
}

} // namespace

AssistantFocus::~AssistantFocus() = default;

FocusContext::FocusContext(Inputs inputs, QObject* parent) : QObject(parent), m_in(std::move(inputs))
{
    // The window tracker and the session logs serve others too: their changes count only while
    // the context is followed.
    if (m_in.activeWindow)
        connect(m_in.activeWindow, &ActiveWindowTracker::activeWindowChanged, this, &FocusContext::changed);
    else
        connect(&m_in.context, &ContextEngine::focusChanged, this, &FocusContext::changed);
    if (m_in.sessionLogs)
        connect(m_in.sessionLogs, &AgentSessionWatcher::sessionsChanged, this, &FocusContext::changed);
    if (m_in.sessions)
        connect(m_in.sessions, &LiveAgentSessions::sessionsChanged, this, &FocusContext::changed);
}

FocusContext::~FocusContext() = default;

void FocusContext::follow()
{
    m_followed = true;
    scheduleRefresh(++m_followTicket);
}

void FocusContext::stop()
{
    m_followed = false;
    ++m_followTicket;
    m_sentFocus.reset();
    m_sentSessions.reset();
}

void FocusContext::scheduleRefresh(quint64 ticket)
{
    m_in.scheduler(std::chrono::milliseconds(kRefreshMs), this, [this, ticket] {
        if (ticket != m_followTicket)
            return;
        refreshWith(agentsOnTheClock());
        scheduleRefresh(ticket);
    });
}

void FocusContext::changed()
{
    // A burst of focus or session changes refreshes once, when it has settled.
    if (!m_followed)
        return;
    const quint64 ticket = ++m_settleTicket;
    const quint64 follow = m_followTicket;
    m_in.scheduler(std::chrono::milliseconds(kSettleMs), this, [this, ticket, follow] {
        if (ticket == m_settleTicket && follow == m_followTicket)
            refresh();
    });
}

QList<LiveAgentSession> FocusContext::liveAgents() const
{
    return m_in.sessions ? m_in.sessions->current() : QList<LiveAgentSession>{};
}

// Sessions that follow themselves look afresh on the same period and tell of every change they
// find (changed()), so a second look of their own on the clock would read the process table again
// for nothing new.
QList<LiveAgentSession> FocusContext::agentsOnTheClock() const
{
    if (m_in.sessions && m_in.sessions->isFollowed())
        return m_in.sessions->sessions();
    return liveAgents();
}

bool FocusContext::ownWindowInFront() const
{
    if (!m_in.activeWindow)
        return false;
    const auto window = m_in.activeWindow->activeWindow();
    return window && window->isOwnProcess;
}

std::optional<FocusInfo> FocusContext::focusInFront() const
{
    if (!m_in.activeWindow)
        return m_in.context.focus();
    const auto window = m_in.activeWindow->activeWindow();
    if (!window)
        return std::nullopt;
    // Over our own windows (the island) the application the user came from is still the one meant.
    if (window->isOwnProcess)
        return m_in.context.focus();
    FocusInfo focus;
    focus.pid = qint32(window->pid);
    focus.bundleID =
        window->desktopId.isEmpty() ? nonEmpty(window->wmClassName) : nonEmpty(window->desktopId);
    focus.appName =
        window->wmClassName.isEmpty() ? focus.bundleID.value_or(QStringLiteral("?")) : window->wmClassName;
    focus.windowTitle = nonEmpty(window->title);
    return focus;
}

void FocusContext::refresh()
{
    // Stopped, the desktop is not read and nothing about it reaches the server.
    if (!m_followed)
        return;
    refreshWith(liveAgents());
}

void FocusContext::refreshWith(const QList<LiveAgentSession>& live)
{
    m_sessionHosts.clear();
    for (const LiveAgentSession& session : live) {
        if (session.cwd && session.hostPid)
            m_sessionHosts.insert(*session.cwd, *session.hostPid);
    }
    const QString sessions = sessionsSignature(live);
    if (m_sentSessions != sessions) {
        m_sentSessions = sessions;
        m_in.assistant.sessions(sessionsEvent(live));
    }

    // Our own windows (the island) in front leave the focus where the user left it.
    if (ownWindowInFront())
        return;
    const std::optional<FocusInfo> focus = focusInFront();
    const std::optional<LiveAgentSession> focused =
        focus ? focusedOf(live, *focus) : std::optional<LiveAgentSession>();
    if (focused != m_focusedSession) {
        m_focusedSession = focused;
        m_in.model.setFocusedProject(focused ? std::optional(focused->project) : std::nullopt);
    }
    if (!focus) {
        m_in.model.setFocusContextKey(std::nullopt);
        return;
    }
    const QString key = focused ? focused->project : focus->appName;
    m_in.model.setFocusContextKey(key);
    const QString title = focus->windowTitle.value_or(QString());
    const QString signature =
        key + QLatin1Char('|') + (focused ? focused->id : QString()) + QLatin1Char('|') + title;
    if (m_sentFocus == signature)
        return;
    m_sentFocus = signature;
    m_in.assistant.focus(focus->appName, focus->bundleID, focus->windowTitle, key,
                         focused ? std::optional(focused->id) : std::nullopt);
}

std::optional<QString> FocusContext::contextKey() const
{
    return m_in.model.focusContextKey();
}

std::optional<AgentSession> FocusContext::sessionInFront() const
{
    const std::optional<FocusInfo> focus = focusInFront();
    if (!focus)
        return std::nullopt;
    // The server hears of the session through its log: a session known only by its hooks has none.
    const std::optional<LiveAgentSession> focused = focusedOf(liveAgents(), *focus);
    if (!focused || !focused->journalID || !m_in.sessionLogs)
        return std::nullopt;
    const AgentSession* log = m_in.sessionLogs->session(*focused->journalID);
    return log ? std::optional(*log) : std::nullopt;
}

QString FocusContext::sessionActivity(const QString& sessionId) const
{
    return m_in.sessionLogs ? m_in.sessionLogs->activitySummary(sessionId) : QString();
}

void FocusContext::reportAgentTurn(const AgentTurn& turn)
{
    if (!m_followed)
        return;
    const std::optional<QString> path = sessionPath(turn);
    QStringList activity;
    if (path) {
        // The summary's first line is the time and the state; the tool calls follow.
        activity = sessionActivity(*path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!activity.isEmpty())
            activity.removeFirst();
    }
    qCInfo(lcVoiceLayer).noquote() << "ход агента в" << turn.project() << "— сообщаю ассистенту";
    m_in.assistant.agentTurn(path.value_or(turn.sessionID), turn.project(), turn.text, activity,
                             isFocused(turn));
}

bool FocusContext::isFocused(const AgentTurn& turn) const
{
    const std::optional<FocusInfo> focus = focusInFront();
    if (!focus)
        return true;
    // A turn without a folder cannot be told from the other agents' turns: never in focus.
    if (!turn.cwd)
        return false;
    std::optional<qint32> host;
    if (m_sessionHosts.contains(*turn.cwd)) {
        host = m_sessionHosts.value(*turn.cwd);
    } else if (m_in.agentSender) {
        if (const auto app = m_in.agentSender->hostApp(turn.cwd))
            host = app->processId;
    }
    return host && *host == focus->pid;
}

std::optional<QString> FocusContext::sessionPath(const AgentTurn& turn) const
{
    if (!m_in.sessionLogs)
        return std::nullopt;
    // A session's id is the path of its log, the key the watcher keeps it under; of several logs
    // of one agent session, the most recently updated.
    for (const AgentSession& session : m_in.sessionLogs->recentSessions()) {
        if (session.sessionID == turn.sessionID)
            return session.id;
    }
    return std::nullopt;
}
