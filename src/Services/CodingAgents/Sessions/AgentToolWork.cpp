#include "Services/CodingAgents/Sessions/AgentToolWork.h"

#include "Services/CodingAgents/TerminalTool/AgentTerminalSending.h"
#include "Services/CodingAgents/TerminalTool/DesktopTools.h"

#include <QPointer>

AgentToolWork::AgentToolWork(Parts parts, QObject* parent)
    : QObject(parent), m_live(parts.sessions), m_desktop(parts.desktop), m_sessions(parts.sessions),
      m_watches(std::make_unique<ToolSessionWatches>(parts.sessions, parts.clock, std::move(parts.pause),
                                                     parts.timing))
{
    connect(m_watches.get(), &ToolSessionWatches::announcement, this, &AgentToolWork::announcement);
    connect(m_watches.get(), &ToolSessionWatches::sessionNotice, this, &AgentToolWork::sessionNotice);
}

AgentToolWork::~AgentToolWork() = default;

void AgentToolWork::hookEvent(const QString& agent, const QString& json, std::optional<qint32> pid)
{
    const std::optional<HookSessionTracker::Recorded> recorded = m_live.record(agent, json, pid);
    if (!recorded) {
        return;
    }
    const AgentHookEvent& event = recorded->event;
    if (event.kind == AgentHookKind::stopped) {
        m_watches->checkWatches();
        return;
    }
    if (event.kind != AgentHookKind::attention || !event.text ||
        !HookSessionTracker::asksPermission(*event.text)) {
        return;
    }
    const HookSessionState& state = recorded->state;
    if (state.cwd && m_watches->watchKey(*state.cwd)) {
        m_watches->checkWatches();
        return;
    }
    Q_EMIT announcement(HookSessionTracker::title(event.agent) + QStringLiteral(" в «") + state.project() +
                        QStringLiteral("» ждёт разрешения."));
}

QString AgentToolWork::list()
{
    return m_sessions.list();
}

std::optional<TerminalToolWork::Session> AgentToolWork::session(const std::optional<QString>& project)
{
    return m_sessions.session(project);
}

QString AgentToolWork::notFound(const std::optional<QString>& project)
{
    return m_sessions.notFound(project);
}

QCoro::Task<QString> AgentToolWork::wait(Session session, int seconds, std::optional<int> taskID)
{
    return m_watches->wait(std::move(session), seconds, taskID);
}

QCoro::Task<QString> AgentToolWork::send(QString text, Session session, std::optional<int> taskID)
{
    if (!m_sender) {
        co_return QStringLiteral("ошибка: отправлять текст в терминалы агентов здесь пока нечем");
    }
    QPointer self(this);
    const AgentTerminalSending::Outcome outcome =
        co_await m_sender->send(std::move(text), session, taskID, m_watches->tasks() != nullptr);
    if (self && outcome.sent && session.cwd) {
        m_watches->startWatch(session, *session.cwd, taskID, true);
    }
    co_return outcome.reply;
}

QString AgentToolWork::watch(const Session& session, std::optional<int> taskID)
{
    return m_watches->watch(session, taskID);
}

bool AgentToolWork::unwatch(const Session& session)
{
    return session.cwd && m_watches->unwatch(*session.cwd);
}

QCoro::Task<QString> AgentToolWork::paste(QString text)
{
    return m_desktop.paste(std::move(text));
}

QCoro::Task<QString> AgentToolWork::glance()
{
    return m_desktop.glance();
}
