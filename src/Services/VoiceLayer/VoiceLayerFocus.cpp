// The focus context of the voice layer: which application is in front, which coding agents are
// alive and which of them the user looks at. Members of VoiceLayerController.

#include "Core/Base/PauseFor.h"
#include "Platform/ActiveWindowTracker.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/VoiceLayer/AgentVoiceBrain.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/VoiceLayerController.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <QJsonArray>
#include <QSet>

namespace {

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The watched sessions whose agent runs now (its folder has a host), the first of each folder.
QList<AgentSession> liveOf(const QList<AgentSession>& recent, const QHash<QString, qint32>& hosts)
{
    QList<AgentSession> live;
    QSet<QString> folders;
    for (const AgentSession& session : recent) {
        if (!session.cwd || !hosts.contains(*session.cwd) || folders.contains(*session.cwd))
            continue;
        folders.insert(*session.cwd);
        live.append(session);
    }
    return live;
}

// The first live session hosted by the application in front whose window title names its project;
// any session of that application when the title is empty.
std::optional<AgentSession> focusedOf(const QList<AgentSession>& live, const QHash<QString, qint32>& hosts,
                                      const FocusInfo& focus)
{
    const QString title = focus.windowTitle.value_or(QString());
    for (const AgentSession& session : live) {
        if (!session.cwd || hosts.value(*session.cwd, -1) != focus.pid)
            continue;
        if (title.isEmpty() || title.contains(session.project(), Qt::CaseInsensitive))
            return session;
    }
    return std::nullopt;
}

QString sessionsSignature(const QList<AgentSession>& live)
{
    QStringList entries;
    for (const AgentSession& session : live)
        entries.append(session.id + QLatin1Char('|') + session.project());
    return entries.join(QLatin1Char(','));
}

QJsonArray sessionsEvent(const QList<AgentSession>& live)
{
    QJsonArray sessions;
    for (const AgentSession& session : live) {
        sessions.append(QJsonObject{{QStringLiteral("id"), session.id},
                                    {QStringLiteral("project"), session.project()},
                                    {QStringLiteral("agent"), QStringLiteral("claude-code")}});
    }
    return sessions;
}

} // namespace

void VoiceLayerController::followFocusContext()
{
    // A burst of focus or session changes refreshes once, when it has settled; while the layer is
    // off (the window tracker serves others too) no timer runs for it.
    const auto settle = [this] {
        if (isActive() && !m_localAgent)
            m_focusSettle.start();
    };
    if (m_c.activeWindow)
        connect(m_c.activeWindow, &ActiveWindowTracker::activeWindowChanged, this, settle);
    else
        connect(m_c.context, &ContextEngine::focusChanged, this, settle);
    if (m_c.agentSessions)
        connect(m_c.agentSessions, &AgentSessionWatcher::sessionsChanged, this, settle);
}

std::optional<FocusInfo> VoiceLayerController::focusInFront() const
{
    if (!m_c.activeWindow)
        return m_c.context->focus();
    const auto window = m_c.activeWindow->activeWindow();
    if (!window)
        return std::nullopt;
    // Over our own windows (the island) the application the user came from is still the one meant.
    if (window->isOwnProcess)
        return m_c.context->focus();
    FocusInfo focus;
    focus.pid = qint32(window->pid);
    focus.bundleID =
        window->desktopId.isEmpty() ? nonEmpty(window->wmClassName) : nonEmpty(window->desktopId);
    focus.appName =
        window->wmClassName.isEmpty() ? focus.bundleID.value_or(QStringLiteral("?")) : window->wmClassName;
    focus.windowTitle = nonEmpty(window->title);
    return focus;
}

void VoiceLayerController::refreshFocusContext()
{
    // Nothing about the desktop reaches the server while the layer is off or a local agent answers.
    if (!isActive() || m_localAgent)
        return;
    m_sessionHosts = m_c.liveAgents ? m_c.liveAgents() : QHash<QString, qint32>();
    const QList<AgentSession> live = liveOf(
        m_c.agentSessions ? m_c.agentSessions->recentSessions() : QList<AgentSession>(), m_sessionHosts);
    if (live != m_liveSessions) {
        m_liveSessions = live;
        emit liveSessionsChanged();
    }
    const QString sessions = sessionsSignature(live);
    if (m_sentSessions != sessions) {
        m_sentSessions = sessions;
        m_c.assistant->sessions(sessionsEvent(live));
    }

    // Our own windows (the island) in front leave the focus where the user left it.
    if (m_c.activeWindow) {
        const auto window = m_c.activeWindow->activeWindow();
        if (window && window->isOwnProcess)
            return;
    }
    const std::optional<FocusInfo> focus = focusInFront();
    const std::optional<AgentSession> focused =
        focus ? focusedOf(live, m_sessionHosts, *focus) : std::optional<AgentSession>();
    if (focused != m_focusedSession) {
        m_focusedSession = focused;
        m_model->setFocusedProject(focused ? std::optional(focused->project()) : std::nullopt);
        emit focusedSessionChanged();
    }
    if (!focus) {
        m_model->setFocusContextKey(std::nullopt);
        return;
    }
    const QString key = focused ? focused->project() : focus->appName;
    m_model->setFocusContextKey(key);
    const QString title = focus->windowTitle.value_or(QString());
    const QString signature =
        key + QLatin1Char('|') + (focused ? focused->id : QString()) + QLatin1Char('|') + title;
    if (m_sentFocus == signature)
        return;
    m_sentFocus = signature;
    m_c.assistant->focus(focus->appName, focus->bundleID, focus->windowTitle, key,
                         focused ? std::optional(focused->id) : std::nullopt);
}

std::optional<AgentSession> VoiceLayerController::focusedAgentSession() const
{
    if (!m_c.agentSessions || !m_c.liveAgents)
        return std::nullopt;
    const std::optional<FocusInfo> focus = focusInFront();
    if (!focus)
        return std::nullopt;
    const QHash<QString, qint32> hosts = m_c.liveAgents();
    return focusedOf(liveOf(m_c.agentSessions->recentSessions(), hosts), hosts, *focus);
}

void VoiceLayerController::agentFinished(const AgentTurn& turn)
{
    if (!isActive() || m_localAgent)
        return;
    const std::optional<QString> path = sessionPath(turn);
    QStringList activity;
    if (path && m_c.agentSessions) {
        // The summary's first line is the time and the state; the tool calls follow.
        activity = m_c.agentSessions->activitySummary(*path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!activity.isEmpty())
            activity.removeFirst();
    }
    qCInfo(lcVoiceLayer).noquote() << "ход агента в" << turn.project() << "— сообщаю ассистенту";
    m_c.assistant->agentTurn(path.value_or(turn.sessionID), turn.project(), turn.text, activity,
                             isFocused(turn));
}

bool VoiceLayerController::isFocused(const AgentTurn& turn)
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
    } else if (m_c.agentSender) {
        if (const auto app = m_c.agentSender->hostApp(turn.cwd))
            host = app->processId;
    }
    return host && *host == focus->pid;
}

std::optional<QString> VoiceLayerController::sessionPath(const AgentTurn& turn) const
{
    if (!m_c.agentSessions)
        return std::nullopt;
    // A session's id is the path of its log, the key the watcher keeps it under; of several logs
    // of one agent session, the most recently updated.
    for (const AgentSession& session : m_c.agentSessions->recentSessions()) {
        if (session.sessionID == turn.sessionID)
            return session.id;
    }
    return std::nullopt;
}

void VoiceLayerController::goToSession(const std::optional<QString>& cwd)
{
    setNotice(std::nullopt, 0);
    if (m_c.agentSender)
        m_c.agentSender->focus(cwd);
}

QCoro::Task<QString> VoiceLayerController::debugSay(QString text)
{
    QPointer self(this);
    if (!isActive()) {
        start();
        co_await pauseFor(std::chrono::milliseconds(kDebugStartMs));
        if (!self)
            co_return QString();
    }
    clearConfirm();
    VoiceLayerBrain& brain = m_localAgent ? static_cast<VoiceLayerBrain&>(*m_localAgent) : *m_serverBrain;
    co_return co_await brain.reply(std::move(text), m_model->turns());
}
