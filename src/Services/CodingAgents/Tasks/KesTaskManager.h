#pragma once

#include "Core/Protocols/KesAgentBrain.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One background task: its executor brain, its state and its last answer. Shared by the manager's
// list, the executor's callbacks and a running turn.
class KesTask
{
public:
    enum class Phase
    {
        working,
        waiting, // for the user: `question` holds the executor's question
        done,
        failed,
        stopped,
    };

    struct State
    {
        Phase phase = Phase::working;
        QString question;

        friend bool operator==(const State&, const State&) = default;
        // "working", "waiting(<question>)", "done", ...
        QString describe() const;
    };

    KesTask(qint64 id, QString title, std::unique_ptr<KesAgentBrain> brain, KesBrainKind agent);

    const qint64 id;
    const QString title;
    const std::unique_ptr<KesAgentBrain> brain;
    const KesBrainKind agent;
    State state;
    std::optional<QString> step;
    std::optional<QString> result;
    QSet<QString> pendingSessions;
    bool turnRunning = false;
    const QDateTime startedAt = QDateTime::currentDateTime();
    std::optional<QDateTime> finishedAt;

    bool isActive() const { return state.phase == Phase::working; }
};

// The background tasks the conversational agent hands out: each gets an executor brain of its own,
// runs while the conversation goes on and reports back through `notified` when it finishes, fails
// or needs the user. Driven by the terminal tool's "task" command; every reply is a short Russian
// text for the agent. At most four tasks work at once. Everything on the main thread; nothing is
// stored on disk.
class KesTaskManager : public QObject
{
    Q_OBJECT

public:
    using BrainMaker = std::function<std::unique_ptr<KesAgentBrain>(KesBrainKind kind)>;

    static constexpr int maxRunning = 4;

    // `makeBrain` makes an executor of a kind (the composition root passes the agent selection's
    // maker for the executor role).
    explicit KesTaskManager(BrainMaker makeBrain, QObject* parent = nullptr);
    ~KesTaskManager() override;

    KesBrainKind agent = KesBrainKind::claude;

    const QList<std::shared_ptr<KesTask>>& tasks() const { return m_tasks; }
    int runningCount() const;

    QString handle(const QString& sub, const QString& text);
    QString start(const QString& text);
    QString add(const QString& text, const std::shared_ptr<KesTask>& task);
    QString status() const;
    void stop(const std::shared_ptr<KesTask>& task);
    void stopAll();
    void shutdown();

    void hold(qint64 id, const QString& session);
    void release(qint64 id, const QString& session);
    bool sessionReplied(qint64 id, const QString& session, const QString& text);

    // A task number at the start of a command text ("3", "#3", "№3") and the rest.
    static std::pair<std::optional<qint64>, QString> splitID(const QString& text);
    static QString title(const QString& goal);
    // The first sentences of a text within `limit` characters.
    static QString firstSentences(const QString& text, qsizetype limit);
    static QString shortText(const QString& text) { return firstSentences(text, 140); }
    static std::optional<QString> question(const QString& answer);
    static bool isFailure(const QString& answer);
    static QString describe(const KesTask& task, const QDateTime& now = QDateTime::currentDateTime());

Q_SIGNALS:
    // A report for the conversational agent: a task finished, failed or needs the user.
    void notified(const QString& text);
    void stepReported(qint64 task, const QString& step);
    void runningChanged(int running);

private:
    std::shared_ptr<KesTask> task(qint64 id) const;
    void run(const std::shared_ptr<KesTask>& task, const QString& text);
    void finished(const std::shared_ptr<KesTask>& task, const QString& answer);
    void complete(const std::shared_ptr<KesTask>& task, const QString& answer);
    void reportRunning();
    void reportStep(const KesTask& task);

    BrainMaker m_makeBrain;
    QList<std::shared_ptr<KesTask>> m_tasks;
    qint64 m_nextID = 1;
};
