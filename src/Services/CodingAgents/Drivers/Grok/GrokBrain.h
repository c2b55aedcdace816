#pragma once

#include "Core/Protocols/KesAgentBrain.h"
#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Drivers/AgentReplySlot.h"
#include "Services/CodingAgents/Drivers/ClaudeSession.h"
#include "Services/CodingAgents/Drivers/Grok/GrokRunMaker.h"
#include "Services/CodingAgents/Memory/KesMemory.h"
#include "Services/CodingAgents/Shell/KesPermissions.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The brain of the Grok agent in its one-prompt mode: each utterance is one run of the Grok program,
// whose streamed JSON lines give the progress steps and whose result is the spoken answer; the runs
// of a conversation go on with one Grok conversation by its id. Texts that arrive while a run goes
// wait and run together afterwards, their answers going to `onAnswer`. A run that ends because a
// shell command was refused is followed, once per utterance, by a run that tells the agent to go
// another way. At the end of a conversation that has exchanges in its note, a last silent run asks
// the agent to write the note's summary.
class GrokBrain : public KesAgentBrain
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kClosingTimeout{90};

    // A run, or the sentence that says why none can start.
    using RunMaker = std::function<std::variant<GrokRun, QString>(const GrokRunRequest& request)>;
    using Journal = std::function<void(const QString& event, const QVariantMap& fields)>;
    using RawJournal = std::function<void(const QByteArray& line)>;

    // `remembers` says, at each run, whether the memory vault is on.
    GrokBrain(AgentRole role, ChildProcessLauncher& processes, RunMaker maker, ShellPolicy policy,
              std::optional<KesMemory> vault = std::nullopt, std::function<bool()> remembers = {});
    ~GrokBrain() override;

    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override;
    void followUp(QString text) override;
    void prewarm() override;
    void interrupt() override;
    void cancel() override;
    void inject(QString text) override;

    AgentRole role() const { return m_role; }
    bool isRunning() const;
    void setJournal(Journal journal, RawJournal raw);
    void setClosingTimeout(std::chrono::milliseconds timeout) { m_closingTimeout = timeout; }
    const std::optional<SessionNote>& sessionNote() const { return m_note; }
    qsizetype savingCount() const { return qsizetype(m_saving.size()); }

private:
    struct Run
    {
        std::unique_ptr<ClaudeSession> session;
        std::shared_ptr<QTemporaryDir> files;
    };

    bool remembers() const;
    std::optional<QString> startTurn(const QString& prompt);
    void handle(const ClaudeEvent& event);
    void onResult(const ClaudeTurnResult& result);
    void exited(const ChildExit& exit, const QString& stderrTail);
    QString endedWithoutResult(const ChildExit& exit, const QString& stderrTail) const;
    void deliver(const QString& text);
    void runLate(const QString& text);
    void startQueuedIfAny();
    void saveMemory(const QString& sessionID, const QString& notePath);
    bool endSave(ClaudeSession* session, bool stop);
    void retire(Run run);
    void releaseFiles(ClaudeSession* session);
    void note(const QString& event, const QVariantMap& fields = {}) const;

    AgentRole m_role;
    ChildProcessLauncher& m_processes;
    RunMaker m_maker;
    ShellPolicy m_policy;
    std::optional<KesMemory> m_vault;
    std::function<bool()> m_remembers;
    Journal m_journal;
    RawJournal m_rawJournal;

    QStringList m_queued;
    Run m_turn;
    std::optional<SessionNote> m_note;
    AgentReplySlot m_reply{m_note,
                           [this](const QString& event, const QVariantMap& fields) { note(event, fields); }};
    std::optional<QString> m_sessionID;
    QString m_lastText;
    bool m_interruptRequested = false;
    std::optional<ClaudeTurnResult> m_failedResult;
    bool m_turnDelivered = false;
    bool m_retriedDenial = false;
    // Runs that write the memory summary of an ended conversation.
    std::vector<Run> m_saving;
    // Runs that were left or stopped, kept until their processes have ended.
    std::vector<Run> m_retired;
    std::chrono::milliseconds m_closingTimeout = kClosingTimeout;
};
