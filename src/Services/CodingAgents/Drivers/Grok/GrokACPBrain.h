#pragma once

#include "Core/Protocols/KesAgentBrain.h"
#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Drivers/AgentReplySlot.h"
#include "Services/CodingAgents/Drivers/ClaudeSession.h"
#include "Services/CodingAgents/Drivers/ClosingSessions.h"
#include "Services/CodingAgents/Memory/KesMemory.h"
#include "Services/CodingAgents/Shell/KesPermissions.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <chrono>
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
// wait and go as the next prompt. Tool calls are answered at once by the shell allow-list; a prompt
// that ends because a command was refused is followed, once per utterance, by a prompt that tells the
// agent to go another way. With the memory vault on, each conversation's exchanges go into a session
// note, and the agent of an ended conversation is asked to write the note's summary before it stops.
class GrokACPBrain : public KesAgentBrain
{
    Q_OBJECT

public:
    static constexpr int kMaxSteps = 20;
    // How long the agent of an ended conversation may take to save the memory.
    static constexpr std::chrono::seconds kClosingTimeout{90};

    // The memory vault when it is on, asked at every start.
    using Vault = std::function<std::optional<KesMemory>()>;
    // A start, or the sentence saying why none is possible; the vault is prepared for it.
    using Starter = std::function<std::variant<GrokStart, QString>(
        AgentRole role, std::optional<qint64> taskID, const std::optional<KesMemory>& memory)>;
    using Journal = std::function<void(const QString& event, const QVariantMap& fields)>;
    using RawJournal = std::function<void(const QByteArray& line)>;

    GrokACPBrain(AgentRole role, ChildProcessLauncher& processes, Starter starter, ShellPolicy policy,
                 Vault vault = {});
    ~GrokACPBrain() override;

    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override;
    void followUp(QString text) override;
    void prewarm() override;
    void interrupt() override;
    void cancel() override;
    void inject(QString text) override;

    bool isRunning() const { return m_proc && m_proc->isRunning(); }
    void setJournal(Journal journal, RawJournal raw);
    void setClosingTimeout(std::chrono::milliseconds timeout) { m_closingTimeout = timeout; }
    const std::optional<SessionNote>& sessionNote() const { return m_note; }
    qsizetype savingCount() const { return m_closing.savingCount(); }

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
    bool retriesAfterDenial(const QJsonObject& response) const;
    void deliver(const QString& text);
    void exited(ClaudeSession* session, const ChildExit& exit, const QString& stderrTail);
    void sendCancel();
    void saveMemory(std::unique_ptr<ClaudeSession> process, const QString& sessionID,
                    const QString& notePath);
    void note(const QString& event, const QVariantMap& fields = {}) const;

    AgentRole m_role;
    ChildProcessLauncher& m_processes;
    Starter m_starter;
    ShellPolicy m_policy;
    Vault m_vault;
    Journal m_journal;
    RawJournal m_rawJournal;

    std::unique_ptr<ClaudeSession> m_proc;
    // Processes of ended conversations and stopped ones.
    ClosingSessions m_closing;
    std::chrono::milliseconds m_closingTimeout = kClosingTimeout;
    std::optional<SessionNote> m_note;
    AgentReplySlot m_reply{m_note,
                           [this](const QString& event, const QVariantMap& fields) { note(event, fields); }};
    qint64 m_nextID = 0;
    QHash<qint64, Responder> m_responders;
    std::optional<QString> m_sessionID;
    bool m_ready = false;
    std::vector<std::function<void()>> m_whenReady;

    bool m_promptRunning = false;
    QStringList m_queued;
    QString m_segment;
    QString m_lastSegment;
    int m_steps = 0;
    bool m_stepLimitHit = false;
    bool m_interruptRequested = false;
    std::optional<QString> m_deniedCommand;
    bool m_retriedDenial = false;
};
