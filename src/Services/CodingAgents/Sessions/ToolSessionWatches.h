#pragma once

#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class LiveAgentSessions;
class QTimer;

// The pause between two looks of a wait and the interval of the watches' checks.
struct ToolWatchTiming
{
    std::chrono::milliseconds look{1000};
    std::chrono::milliseconds checkInterval{2000};
};

// Learning when a coding-agent session has answered. A wait holds the caller's request open and
// looks at the session once a second; a watch stays on the session's folder and reports once,
// when the session finishes its turn, waits for the user, closes or stays silent for half an
// hour. A report goes to the background task that holds the watch, else to the local agent as a
// "[Kestro] …" message (while background tasks are in use), else to the user through the voice
// layer. One finished turn is told once: a wait that answers ends the watch on its folder, and a
// wait that meets a turn end a watch already reported says so instead of repeating it. Main
// thread; in memory only.
class ToolSessionWatches : public QObject
{
    Q_OBJECT

public:
    using ToolSession = TerminalToolWork::Session;
    using Clock = std::function<QDateTime()>;
    using Pause = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    static constexpr qint64 watchTimeoutSeconds = 1800;

    using Timing = ToolWatchTiming;

    struct Watch
    {
        QString cwd;
        QString project;
        QString agent;
        std::optional<int> taskID;
        QDateTime since;
        std::optional<QString> lastBefore;
        bool sawWorking = false;
        bool sent = false;

        friend bool operator==(const Watch&, const Watch&) = default;
    };

    // `pause` waits between two looks of a wait (pauseFor by default); `clock` tells the time.
    ToolSessionWatches(LiveAgentSessions& sessions, Clock clock, Pause pause, Timing timing = {},
                       QObject* parent = nullptr);
    ~ToolSessionWatches() override;

    void setTasks(KesTaskManager* tasks) { m_tasks = tasks; }
    KesTaskManager* tasks() const { return m_tasks; }

    QCoro::Task<QString> wait(ToolSession session, int seconds, std::optional<int> taskID);
    QString watch(const ToolSession& session, std::optional<int> taskID);
    void startWatch(const ToolSession& session, const QString& cwd, std::optional<int> taskID, bool sent);
    // Removes and releases the watch on the folder; false when there is none.
    bool unwatch(const QString& cwd);
    void checkWatches();
    // The key of a watch on the folder, on a folder inside it or on a folder around it.
    std::optional<QString> watchKey(const QString& folder) const;

    const QHash<QString, Watch>& watches() const { return m_watches; }
    bool isChecking() const;

Q_SIGNALS:
    // A report for the user, to be said by the voice layer.
    void announcement(const QString& text);
    // A report for the local agent, as a message, while background tasks are in use.
    void sessionNotice(const QString& text);

private:
    void finish(const Watch& watch, const QString& text);
    void release(const std::optional<Watch>& watch);
    void gotByWait(const QString& folder);
    std::optional<QString> lookAt(const ToolSession& session, const QDateTime& start,
                                  const std::optional<QString>& lastBefore);
    std::optional<QString> finishedReport(const Watch& watch, Watch& working, const ToolSession& session);

    LiveAgentSessions& m_sessions;
    QPointer<KesTaskManager> m_tasks;
    Clock m_clock;
    Pause m_pause;
    Timing m_timing;
    QHash<QString, Watch> m_watches;
    QHash<QString, QDateTime> m_announcedStops;
    QTimer* m_timer = nullptr;
};
