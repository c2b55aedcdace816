#include "Services/CodingAgents/Sessions/ToolSessionWatches.h"

#include "Core/Base/LogCategory.h"
#include "Services/CodingAgents/Sessions/AgentSession.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <QTimer>

KESTRO_LOGGING_CATEGORY(lcToolWatches, "TerminalTool")

namespace {

QString inQuotes(const QString& project)
{
    return QStringLiteral("«") + project + QStringLiteral("»");
}

QString stateWord(const TerminalToolWork::Session& session)
{
    if (session.attention) {
        return QStringLiteral("ждёт: ") + *session.attention;
    }
    return session.activity == AgentActivity::working ? QStringLiteral("работает")
                                                      : QStringLiteral("свободна");
}

bool stoppedSince(const std::optional<QDateTime>& stoppedAt, const QDateTime& start)
{
    return stoppedAt && *stoppedAt >= start.addSecs(-1);
}

} // namespace

ToolSessionWatches::ToolSessionWatches(LiveAgentSessions& sessions, Clock clock, Pause pause, Timing timing,
                                       QObject* parent)
    : QObject(parent), m_sessions(sessions), m_clock(std::move(clock)), m_pause(std::move(pause)),
      m_timing(timing), m_timer(new QTimer(this))
{
    m_timer->setInterval(m_timing.checkInterval);
    connect(m_timer, &QTimer::timeout, this, &ToolSessionWatches::checkWatches);
}

ToolSessionWatches::~ToolSessionWatches() = default;

bool ToolSessionWatches::isChecking() const
{
    return m_timer->isActive();
}

QCoro::Task<QString> ToolSessionWatches::wait(ToolSession session, int seconds, std::optional<int> taskID)
{
    Q_UNUSED(taskID);
    QPointer self(this);
    const Pause pause = m_pause;
    const std::chrono::milliseconds look = m_timing.look;
    const QDateTime deadline = m_clock().addSecs(seconds);
    const QDateTime start = m_clock();
    const std::optional<QString> lastBefore = session.last;
    while (self && m_clock() < deadline) {
        co_await pause(look);
        if (!self) {
            break;
        }
        if (std::optional<QString> reply = lookAt(session, start, lastBefore)) {
            co_return *reply;
        }
    }
    co_return inQuotes(session.project) + QStringLiteral(" ещё работает (ждал ") + QString::number(seconds) +
        QStringLiteral(" с). Когда ответит — Kestro пришлёт уведомление сам.");
}

std::optional<QString> ToolSessionWatches::lookAt(const ToolSession& session, const QDateTime& start,
                                                  const std::optional<QString>& lastBefore)
{
    const HookSessionState* record = session.hookKey ? m_sessions.hooks().session(*session.hookKey) : nullptr;
    if (record) {
        if (stoppedSince(record->stoppedAt, start)) {
            if (session.cwd && m_announcedStops.value(*session.cwd) == *record->stoppedAt) {
                return inQuotes(session.project) +
                       QStringLiteral(" ответил, и Kestro уже озвучил ответ пользователю — не повторяй его.");
            }
            const QString answer = record->lastText.value_or(
                QStringLiteral("(текста ответа хук не прислал — kestro-terminal last)"));
            const QString project = record->project();
            if (session.cwd) {
                gotByWait(*session.cwd);
            }
            return inQuotes(project) + QStringLiteral(" ответил:\n") + answer;
        }
        if (record->attention) {
            return inQuotes(record->project()) + QStringLiteral(" ждёт: ") + *record->attention;
        }
        return std::nullopt;
    }
    const AgentSession* entry = session.journalID ? m_sessions.logSession(*session.journalID) : nullptr;
    if (!entry || entry->isWorking || !entry->lastTurnText) {
        return std::nullopt;
    }
    if (entry->lastTurnText == lastBefore && !entry->waitingForUser) {
        return std::nullopt;
    }
    if (session.cwd) {
        gotByWait(*session.cwd);
    }
    return inQuotes(entry->project()) + QStringLiteral(" ответил:\n") + *entry->lastTurnText;
}

QString ToolSessionWatches::watch(const ToolSession& session, std::optional<int> taskID)
{
    if (!session.cwd) {
        return QStringLiteral("ошибка: у ") + inQuotes(session.project) +
               QStringLiteral(" нет папки — следить не за чем");
    }
    startWatch(session, *session.cwd, taskID, false);
    const QString head = QStringLiteral("Слежу за ") + inQuotes(session.project) +
                         QStringLiteral(" (сейчас ") + stateWord(session) + ").";
    if (taskID) {
        return head +
               QStringLiteral(
                   " Задача открыта до конца хода сессии — Kestro пришлёт его сообщением «[Kestro] …»; "
                   "сейчас закончи ход коротко.");
    }
    return head + QStringLiteral(
                      " Когда закончит или станет ждать — Kestro пришлёт уведомление «[Kestro] Сессия …». "
                      "Скажи пользователю коротко, что сообщишь.");
}

void ToolSessionWatches::startWatch(const ToolSession& session, const QString& cwd, std::optional<int> taskID,
                                    bool sent)
{
    if (const auto old = m_watches.constFind(cwd); old != m_watches.cend() && old->taskID != taskID) {
        release(*old);
    }
    m_watches.insert(cwd, Watch{cwd, session.project, session.agent, taskID, m_clock(), session.last,
                                session.activity == AgentActivity::working && !sent, sent});
    if (taskID && m_tasks) {
        m_tasks->hold(*taskID, session.project);
    }
    qCInfo(lcToolWatches).noquote() << "слежу за" << inQuotes(session.project) << "задача"
                                    << taskID.value_or(0);
    if (!m_timer->isActive()) {
        m_timer->start();
    }
}

bool ToolSessionWatches::unwatch(const QString& cwd)
{
    const auto found = m_watches.constFind(cwd);
    if (found == m_watches.cend()) {
        return false;
    }
    const Watch removed = *found;
    m_watches.erase(found);
    release(removed);
    return true;
}

void ToolSessionWatches::checkWatches()
{
    if (m_watches.isEmpty()) {
        m_timer->stop();
        return;
    }
    const QList<ToolSession> live = m_sessions.current();
    const QHash<QString, Watch> visiting = m_watches;
    for (auto it = visiting.cbegin(); it != visiting.cend(); ++it) {
        const QString& folder = it.key();
        const Watch& watch = it.value();
        const ToolSession* session = nullptr;
        for (const ToolSession& candidate : live) {
            if (candidate.cwd == folder && candidate.agent == watch.agent) {
                session = &candidate;
                break;
            }
        }
        for (const ToolSession& candidate : live) {
            if (!session && candidate.cwd == folder) {
                session = &candidate;
            }
        }
        if (!session) {
            finish(watch, QStringLiteral("Сессия ") + inQuotes(watch.project) +
                              QStringLiteral(" закрылась, не ответив."));
            continue;
        }
        Watch working = watch;
        if (std::optional<QString> report = finishedReport(watch, working, *session)) {
            finish(working, *report);
            continue;
        }
        if (watch.since.msecsTo(m_clock()) > watchTimeoutSeconds * 1000) {
            finish(watch, QStringLiteral("Сессия ") + inQuotes(watch.project) +
                              QStringLiteral(" не ответила за ") + QString::number(watchTimeoutSeconds / 60) +
                              QStringLiteral(" минут — Kestro перестал ждать; она ") +
                              (session->activity == AgentActivity::working ? QStringLiteral("ещё работает")
                                                                           : QStringLiteral("молчит")) +
                              ".");
            continue;
        }
        if (m_watches.value(folder) == watch) {
            m_watches.insert(folder, working);
        }
    }
}

std::optional<QString> ToolSessionWatches::finishedReport(const Watch& watch, Watch& working,
                                                          const ToolSession& session)
{
    bool finished = false;
    if (const HookSessionState* record =
            session.hookKey ? m_sessions.hooks().session(*session.hookKey) : nullptr;
        record && stoppedSince(record->stoppedAt, watch.since)) {
        m_announcedStops.insert(watch.cwd, *record->stoppedAt);
        finished = true;
    }
    const bool onTurn = session.activity == AgentActivity::working;
    if (onTurn) {
        working.sawWorking = true;
    }
    if (!finished && !onTurn) {
        finished = working.sawWorking || (watch.sent && session.last && session.last != watch.lastBefore);
    }
    // A session that asks the user something is reported even while its turn runs: agents stay in
    // their turn while they wait for a permission.
    if (!finished && session.attention && watch.since.msecsTo(m_clock()) > 3000) {
        finished = true;
    }
    if (!finished) {
        return std::nullopt;
    }
    QString report = QStringLiteral("Сессия ") + inQuotes(watch.project);
    if (session.attention) {
        report += QStringLiteral(" ждёт: ") + *session.attention + QLatin1Char('.');
    } else if (watch.sent) {
        report += QStringLiteral(" ответила.");
    } else {
        report += QStringLiteral(" закончила ход и свободна.");
    }
    if (session.last) {
        report += QStringLiteral(" Ответ: ") + KesTaskManager::firstSentences(*session.last, 600);
    }
    // What the agent wrote goes on to other agents and to speech: secrets in it are hidden.
    return SecretMasker::mask(report);
}

void ToolSessionWatches::finish(const Watch& watch, const QString& text)
{
    m_watches.remove(watch.cwd);
    qCInfo(lcToolWatches).noquote() << "наблюдение" << inQuotes(watch.project) + QLatin1Char(':') << text;
    if (watch.taskID && m_tasks && m_tasks->sessionReplied(*watch.taskID, watch.project, text)) {
        return;
    }
    if (m_tasks) {
        Q_EMIT sessionNotice(QStringLiteral("[Kestro] ") + text);
        return;
    }
    Q_EMIT announcement(text);
}

void ToolSessionWatches::release(const std::optional<Watch>& watch)
{
    if (watch && watch->taskID && m_tasks) {
        m_tasks->release(*watch->taskID, watch->project);
    }
}

void ToolSessionWatches::gotByWait(const QString& folder)
{
    const auto found = m_watches.constFind(folder);
    if (found == m_watches.cend()) {
        return;
    }
    const Watch removed = *found;
    m_watches.erase(found);
    release(removed);
}

std::optional<QString> ToolSessionWatches::watchKey(const QString& folder) const
{
    const QString inside = folder + QLatin1Char('/');
    for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it) {
        const QString& key = it.key();
        if (key == folder || key.startsWith(inside) || folder.startsWith(key + QLatin1Char('/'))) {
            return key;
        }
    }
    return std::nullopt;
}
