#pragma once

#include "Services/CodingAgents/Sessions/AgentLogSessions.h"
#include "Services/CodingAgents/Sessions/AgentSession.h"
#include "Services/ContextEngine/FileWatcher.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class FileWatch;

// Follows the session logs that Claude Code agents append to below ~/.claude/projects (one JSON
// record per line) without any connection to the agents: one `AgentSession` per log, the recent
// tool activity of all agents, whether an agent is on a turn, and each turn an agent finishes.
//
// start() replays the tails of the logs changed in the last twelve hours and then follows every
// log from its current end; a log created later is read from its first byte. Only complete lines
// are read; a log that shrinks is followed from its new end. The logs are only ever read.
//
// A finished turn is handed out through `turnFinished` once no record of the same reply has come for a
// short while, so a reply written in several records is handed out whole.
//
// Lives on the main thread.
class AgentSessionWatcher : public QObject, public AgentLogSessions
{
    Q_OBJECT

public:
    static constexpr int kReplayedLogs = 6;
    static constexpr qint64 kReplayedBytes = 400000;
    static constexpr qint64 kReplayedAgeSeconds = 43200;
    static constexpr qsizetype kMaxActivity = 60;
    static constexpr qsizetype kSummaryEntries = 12;
    static constexpr std::chrono::milliseconds kFlushDelay{1500};

    // One tool call of an agent: the record's time, a short masked phrase and the log it is from.
    struct Activity
    {
        QDateTime at;
        QString text;
        std::optional<QString> path;
    };

    // Runs `fire` once after the hand-out delay and gives back what cancels it before it has run.
    // The default waits kFlushDelay on a single-shot timer.
    using FlushScheduler = std::function<std::function<void()>(std::function<void()> fire)>;

    struct Options
    {
        // The folder of the logs; when empty, "projects" in Claude Code's configuration folder
        // (AgentPrograms::claudeConfigDir(), so CLAUDE_CONFIG_DIR counts), looked up at each start.
        QString root;
        // The current time; the system clock when empty.
        std::function<QDateTime()> now;
        FlushScheduler scheduleFlush;
    };

    // `files` is a watch of its own: the watcher replaces whatever it follows.
    explicit AgentSessionWatcher(FileWatch& files, Options options = {}, QObject* parent = nullptr);
    ~AgentSessionWatcher() override;

    static QString defaultRoot();

    void start();
    void stop();

    QString root() const { return m_root; }
    // The known sessions by log path.
    const QHash<QString, AgentSession>& sessions() const { return m_sessions; }
    QList<AgentSession> recentSessions() const override;
    const AgentSession* session(const QString& id) const override;
    // The most recent finished turn, replayed or live.
    const std::optional<AgentTurn>& lastTurn() const { return m_lastTurn; }
    // The recent tool calls of all agents, oldest first, at most kMaxActivity.
    const QList<Activity>& activity() const { return m_activity; }
    // Whether an agent is on a turn, as the latest record of any log says.
    bool isWorking() const { return m_isWorking; }
    // A few lines for the assistant: the time, whether the agent (of this log, or any agent) is
    // working, and its last tool calls with their times.
    QString activitySummary(const std::optional<QString>& sessionPath = std::nullopt) const;

    // The handler of file events: reads what was appended to the logs among these paths. Open for
    // tests that report changes by hand.
    void changed(const QStringList& paths);

Q_SIGNALS:
    // Each turn an agent finishes while the logs are followed, never the turns replayed by start().
    void turnFinished(const AgentTurn& turn);
    // `sessions` changed (at least once per record read).
    void sessionsChanged();

private:
    struct Pending
    {
        QString requestID;
        QStringList texts;
        bool ended = false;
        std::optional<QString> cwd;
        QString session;
    };

    static qint64 fileSize(const QString& path);
    void preload(const QString& path);
    void readNewLines(const QString& path);

    void handle(const QJsonObject& record, const QString& path);
    void touchSession(const QString& path, const QJsonObject& record);
    QDateTime timestamp(const QJsonObject& record) const;
    static bool isHumanMessage(const QJsonObject& record);
    // The record Claude Code writes where the user stopped its turn: a user record whose only text
    // is "[Request interrupted by user]" (or "… for tool use]"), marked "interruptedByCancel".
    static bool isInterruption(const QJsonObject& record);
    // The agent's turn ended without an answer: it waits for the user.
    void interrupted(const QString& path);
    static QStringList texts(const QJsonObject& message);
    void recordActivity(const QJsonObject& message, const QDateTime& at, const std::optional<QString>& path);
    void finishSession(const QString& path, const QString& text);
    void flush(const QString& path);
    void handleLines(QByteArrayView bytes, const QString& path);
    void scheduleFlush(const QString& path);
    std::function<void()> startFlushTimer(std::function<void()> fire);
    QDateTime now() const;

    QString m_givenRoot;
    QString m_root;
    std::function<QDateTime()> m_now;
    FlushScheduler m_scheduleFlush;
    FileWatcher m_watcher;
    QHash<QString, AgentSession> m_sessions;
    std::optional<AgentTurn> m_lastTurn;
    QList<Activity> m_activity;
    bool m_isWorking = false;
    QHash<QString, quint64> m_offsets;
    QHash<QString, Pending> m_pending;
    QHash<QString, std::function<void()>> m_flushTasks;
    // Logs whose last read ended inside a line too long to be read at once.
    QSet<QString> m_overlong;
    QMetaObject::Connection m_following;
};
