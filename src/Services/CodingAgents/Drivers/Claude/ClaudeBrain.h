#pragma once

#include "Core/Protocols/KesAgentBrain.h"
#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Drivers/AgentReplySlot.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchRequest.h"
#include "Services/CodingAgents/Drivers/ClaudeSession.h"
#include "Services/CodingAgents/Drivers/ClosingSessions.h"
#include "Services/CodingAgents/Memory/KesMemory.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The brain of the Claude Code agent: one long-lived agent process per conversation, spoken to in
// stream-JSON user messages, its results worded into the spoken answers. The agent session is
// resumed by its identifier when the process ends between turns; a resumed session that does not
// come back (an error result or an exit before it starts) is forgotten, and a waiting turn goes to
// a new session, once. With the
// memory vault on, each conversation's exchanges go into a session note, and the agent of an ended
// conversation is asked to write the note's summary before it is stopped.
class ClaudeBrain : public KesAgentBrain
{
    Q_OBJECT

public:
    using Launcher = std::function<ClaudeLaunchResult(const ClaudeLaunchRequest&)>;
    // Receives each journal record: its event and fields.
    using Journal = std::function<void(const QString& event, const QVariantMap& fields)>;
    // Receives each raw output line of the agent.
    using RawJournal = std::function<void(const QByteArray& line)>;

    // The memory vault when it is on, asked at every launch.
    using Vault = std::function<std::optional<KesMemory>()>;

    // How long the agent of an ended conversation may take to save the memory.
    static constexpr std::chrono::seconds kClosingTimeout{90};

    // The launcher chooses the model at every launch.
    ClaudeBrain(AgentRole role, ChildProcessLauncher& processes, Launcher launcher, Vault vault = {});
    ~ClaudeBrain() override;

    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override;
    void followUp(QString text) override;
    void prewarm() override;
    void interrupt() override;
    void cancel() override;
    void inject(QString text) override;

    AgentRole role() const { return m_role; }
    bool isRunning() const { return m_session->isRunning(); }
    void setJournal(Journal journal, RawJournal raw);
    void setClosingTimeout(std::chrono::milliseconds timeout) { m_closingTimeout = timeout; }
    // The session note of the current conversation, once a launch has opened it.
    const std::optional<SessionNote>& sessionNote() const { return m_note; }
    // Agents of ended conversations still writing their summaries.
    qsizetype savingCount() const { return m_closing.savingCount(); }

    static QString message(ClaudeLaunchFailure failure);

private:
    void attach(ClaudeSession& session);
    std::optional<ClaudeLaunchFailure> ensureRunning();
    void handle(const ClaudeEvent& event);
    void onResult(const ClaudeTurnResult& result);
    QString answer(const ClaudeTurnResult& result) const;
    void exited(const ChildExit& exit, const QString& stderrTail);
    // The resumed session did not come back: its identifier is dropped and a waiting turn goes to
    // a new session, once. False when there was no turn to send or it could not be sent.
    bool startOver();
    void note(const QString& event, const QVariantMap& fields = {}) const;
    void saveMemory(std::unique_ptr<ClaudeSession> old, const QString& notePath, int resultsToSkip);

    AgentRole m_role;
    ChildProcessLauncher& m_processes;
    Launcher m_launcher;
    Vault m_vault;
    std::unique_ptr<ClaudeSession> m_session;
    std::optional<SessionNote> m_note;
    AgentReplySlot m_reply{m_note,
                           [this](const QString& event, const QVariantMap& fields) { note(event, fields); }};
    // Sessions of ended conversations.
    ClosingSessions m_closing;
    std::chrono::milliseconds m_closingTimeout = kClosingTimeout;
    Journal m_journal;
    RawJournal m_rawJournal;
    QString m_lastText;
    bool m_sawInit = false;
    bool m_resumed = false;
    bool m_interruptRequested = false;
    std::optional<QString> m_sessionID;
};
