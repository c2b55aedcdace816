#pragma once

#include "Core/Protocols/KesAgentBrain.h"
#include "Core/Protocols/VoiceLayerTurn.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AgentToolWork;
class AgentVoiceBrain;
class AssistantClient;
class AssistantFocus;
class ContextEngine;
class KesTaskManager;
class VoiceLayerModel;

// The companion's brain for an activation, chosen once when the layer switches on: the local
// coding agent chosen in the settings when one can be made, else the server assistant
// (AgentVoiceBrain). brain() is that one brain.
//
// Asked an utterance, the server assistant's answer comes back to the asker, to be spoken; a local
// agent answers later, by replied(), or takes the utterance as a follow-up of the turn it works on
// (recorded with the answer "…"), and its answers nobody awaits come by answeredUnasked(). A local
// agent is kept from one activation to the next while the same kind is chosen; a switch retires
// it (its reply still completes, to nobody) and hands the conversation over to the new one. As
// an orchestrator the agent hands longer work to background tasks, whose steps and count the
// model shows and whose reports, like the terminal tool's session notices, go to the agent.
//
// A reply that completes after its activation stopped, or after its agent was retired, answers
// nobody, and a retired agent's steps and answers are dropped; nothing is injected or switched
// while stopped. Lives on the main thread; the voice layer's controller owns it.
class BrainRouter : public QObject
{
    Q_OBJECT

public:
    // The local agent chosen in the settings: what tells one agent from another (`kind`), how to
    // make one and its kind of agent, whose option row names it; as an orchestrator (answering
    // as "Kes") it hands longer work to background tasks whose executors are of `agent`.
    struct LocalAgentChoice
    {
        QString kind;
        std::function<std::unique_ptr<KesAgentBrain>()> make;
        bool orchestrator = false;
        KesBrainKind agent = KesBrainKind::claude;
    };
    using LocalAgentSource = std::function<std::optional<LocalAgentChoice>()>;

    static constexpr size_t kRetiredAgents = 4;

    struct Collaborators
    {
        VoiceLayerModel& model;
        ContextEngine& context;
        AssistantClient& assistant;
        // What the server assistant's brain reads of the focus; outlives the router.
        const AssistantFocus& focus;
        // The local agent chosen now; none, or none chosen, answers through the server.
        LocalAgentSource localAgent;
        // The background tasks an orchestrating local agent hands out; none leaves it without.
        KesTaskManager* tasks = nullptr;
    };

    // The server assistant's answer to speak, with the id its "speech_done" acknowledges.
    struct Answer
    {
        QString text;
        std::optional<QString> speakID;
    };

    explicit BrainRouter(Collaborators collaborators, QObject* parent = nullptr);
    ~BrainRouter() override;

    void start();
    // Ends the local agent's conversation and the background tasks.
    void stop();
    bool usesLocalAgent() const { return m_localAgent != nullptr; }
    VoiceLayerBrain& brain();
    AgentVoiceBrain& serverBrain() { return *m_serverBrain; }
    // Starts the local agent, sending nothing.
    void prewarm();

    // Hands an utterance to the brain, with the conversation so far: the server assistant's
    // answer, none when it says nothing; none at once from a local agent.
    QCoro::Task<std::optional<Answer>> ask(QString text);
    // A text that is not the user's for the local agent (a task's report, a session notice).
    void inject(const QString& text);
    // Replaces the local agent by the one now chosen, handing the conversation over; false when
    // stopped, answering through the server, or no local agent can be made.
    bool switchAgent();
    // Whether a local agent works on an utterance now.
    bool agentWorks() const;
    // Stops the local agent's turn: its reply completes with "Остановил.".
    void interruptAgent();
    // Stops an orchestrator's running background tasks; false when there are none.
    bool stopTasks();

    // The work behind the terminal tool: it gets the background tasks while the local agent may
    // use them, and hands its session notices to the local agent. None cuts the link.
    void setTerminalTool(AgentToolWork* work);

signals:
    // The local agent answered the utterance `text` it was asked.
    void replied(const QString& text, const QString& answer);
    // A local agent's answer nobody awaits: to a follow-up, to an injected text, or its own.
    void answeredUnasked(const QString& answer);
    // A step of the local agent's or a background task's work.
    void stepReported(const QString& text);

private:
    void pickAgent();
    void wire(KesAgentBrain& agent);
    void wireTasks();
    // Whether the terminal tool's "task" command reaches the background tasks.
    void linkTasks(bool linked);
    void askAgent(const QString& text);
    QCoro::Task<> awaitAgentReply(QPointer<KesAgentBrain> agent, QString text, QString prompt,
                                  quint64 activation, quint64 generation);
    std::optional<QString> takeHandoff();

    Collaborators m_c;
    std::unique_ptr<AgentVoiceBrain> m_serverBrain;
    bool m_started = false;
    // Raised by every stop(): a reply of an earlier activation answers nothing.
    quint64 m_activation = 0;
    // Raised by every switch: what a retired agent reports answers nothing.
    quint64 m_generation = 0;
    std::unique_ptr<KesAgentBrain> m_localAgent;
    std::vector<std::unique_ptr<KesAgentBrain>> m_retiredAgents;
    QString m_localAgentKind;
    std::optional<KesBrainKind> m_localAgentBrain;
    bool m_usesOrchestrator = false;
    bool m_tasksLinked = false;
    QPointer<AgentToolWork> m_toolWork;
    // The background tasks' and the terminal tool's reports, connected by wireTasks().
    QList<QMetaObject::Connection> m_taskLinks;
    // The conversation handed over by a switch, sent ahead of the next text to the new agent.
    std::optional<QString> m_handoff;
    std::optional<QString> m_inFlightUtterance;
};
