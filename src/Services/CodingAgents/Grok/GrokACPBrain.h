#pragma once

#include "Core/Protocols/KesAgentBrain.h"
#include "Services/CodingAgents/Claude/ClaudeSession.h"
#include "Services/CodingAgents/KesAgent.h"
#include "Services/CodingAgents/KesPermissions.h"

#include <QHash>
#include <QJsonObject>
#include <QPromise>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// What the Grok agent is started with: the process and the system prompt of its session.
struct GrokStart
{
    ClaudeLaunch launch;
    QString systemPrompt;
    // Whether the session switches to the faster model once made.
    std::optional<QString> model;
};

// The brain of the Grok agent over the Agent Client Protocol: one agent process per conversation,
// its session made (or loaded, when the process ended between turns) after the handshake, each
// turn one prompt answered by the words the agent streamed. Texts that arrive while a prompt runs
// wait and go as the next prompt. Tool calls are answered at once by the shell allow-list.
class GrokACPBrain : public KesAgentBrain
{
    Q_OBJECT

public:
    static constexpr int kMaxSteps = 20;

    // A start, or the sentence saying why none is possible.
    using Starter =
        std::function<std::variant<GrokStart, QString>(AgentRole role, std::optional<qint64> taskID)>;
    using Journal = std::function<void(const QString& event, const QVariantMap& fields)>;
    using RawJournal = std::function<void(const QByteArray& line)>;

    GrokACPBrain(AgentRole role, ChildProcessLauncher& processes, Starter starter, ShellPolicy policy);
    ~GrokACPBrain() override;

    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override;
    void followUp(QString text) override;
    void prewarm() override;
    void interrupt() override;
    void cancel() override;
    void inject(QString text) override;

    bool isRunning() const { return m_proc && m_proc->isRunning(); }
    void setJournal(Journal journal, RawJournal raw);

private:
    using Responder = std::function<void(const QJsonObject& response)>;

    std::optional<QString> ensureStarted();
    void request(const QString& method, const QJsonObject& params, ClaudeSession& session, Responder then);
    void received(const QByteArray& line, ClaudeSession* session);
    void sessionMade(ClaudeSession* session, const QJsonObject& response, const GrokStart& start,
                     bool loading);
    void markReady();
    void handle(const QJsonObject& update);
    void prompt(const QString& text);
    void promptFinished(const QJsonObject& response);
    QString sentence(const QJsonObject& response) const;
    void deliver(const QString& text);
    void finish(const QString& text);
    void exited(ClaudeSession* session, const ChildExit& exit, const QString& stderrTail);
    void sendCancel();
    void note(const QString& event, const QVariantMap& fields = {}) const;

    AgentRole m_role;
    ChildProcessLauncher& m_processes;
    Starter m_starter;
    ShellPolicy m_policy;
    Journal m_journal;
    RawJournal m_rawJournal;

    std::unique_ptr<ClaudeSession> m_proc;
    std::vector<std::unique_ptr<ClaudeSession>> m_stopped;
    qint64 m_nextID = 0;
    QHash<qint64, Responder> m_responders;
    std::optional<QString> m_sessionID;
    bool m_ready = false;
    std::vector<std::function<void()>> m_whenReady;

    std::shared_ptr<QPromise<QString>> m_pending;
    bool m_promptRunning = false;
    QStringList m_queued;
    QString m_segment;
    QString m_lastSegment;
    int m_steps = 0;
    bool m_stepLimitHit = false;
    bool m_interruptRequested = false;
    std::optional<QString> m_deniedCommand;
};
