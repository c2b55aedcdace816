#pragma once

#include "Core/Base/PauseFor.h"
#include "Core/Base/Scheduler.h"
#include "Models/VoiceLayer/VoiceLayerState.h"
#include "Services/CodingAgents/Typing/AgentSender.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class ActionAdapters;
class AgentSessionWatcher;
class AssistantClient;
class LiveAgentSessions;
class UIActuator;
class VoiceLayerModel;

// The companion's side of the server assistant's pushed commands, and the island's card and
// confirmation they show:
// - "notice" and "agent_progress" show a card for their lifetime; the steps of a local agent and
//   the layer's own messages use the same card;
// - "ask_confirm" (and a confirmation the server brain reports) waits for the user's answer until
//   it expires; cancelConfirm() tells the assistant the user said no;
// - "send_to_agent" types a text into the terminal hosting a coding agent's session and presses
//   Return; "run_action" runs an action on the application in front or a local one and answers
//   with its result and an observation; "observe" answers with an observation;
// - "set_mode" is logged; "silence", "stop_listening", "speak" and the question of "ask_confirm"
//   are the conversation loop's and go out as signals.
//
// Commands count between start() and stop(): outside, they are ignored, and actions still running
// from before answer nothing. A newer card or confirmation makes the timer of the older one stale.
// Lives on the main thread; the voice layer's controller owns it.
class AssistantCommands : public QObject
{
    Q_OBJECT

public:
    static constexpr int kNoticeSeconds = 9;
    static constexpr int kProgressNoticeSeconds = 15;
    static constexpr int kActionObservePauseMs = 700;
    static constexpr int kNoticeCharacters = 160;

    struct Collaborators
    {
        VoiceLayerModel& model;
        AssistantClient& assistant;
        ActionAdapters& actions;
        // Observes and acts in the application in front; none answers "observe" with nothing and
        // the interface actions as unsupported.
        UIActuator* actuator = nullptr;
        // The coding agents' sessions a notice or a text for an agent names.
        AgentSessionWatcher* sessionLogs = nullptr;
        // Types into coding agents' terminals; none answers that no terminal hosts the agent.
        AgentSender* agentSender = nullptr;
        Scheduler scheduler = timerScheduler();
        // The wait between a local action and the observation that follows it.
        std::function<QCoro::Task<>(std::chrono::milliseconds)> pause = pauseFor;
        // The sessions the assistant was told of, those known only through their hooks too.
        LiveAgentSessions* liveSessions = nullptr;
    };

    explicit AssistantCommands(Collaborators collaborators, QObject* parent = nullptr);
    ~AssistantCommands() override;

    void start();
    // Clears the card and the confirmation and ends a typing in progress; running actions answer
    // nothing any more.
    void stop();
    bool isStarted() const { return m_started; }

    void handle(const QJsonObject& command);

    // Shows a card, for `lifetimeSeconds` when positive, else until it is replaced; none clears it.
    void setNotice(const std::optional<AgentNotice>& notice, int lifetimeSeconds);
    void dismissNotice();
    // Clears the card that was up when the server's last answer arrived: a card the server sent
    // after its answer keeps its lifetime.
    void clearNoticeBeforeAnswer();
    // A step of a local agent's work, on the card of the agent named in the model.
    void showStep(const QString& text);
    // Clears the card and brings forward the terminal of the coding agent working in `cwd`.
    void goToSession(const std::optional<QString>& cwd);

    void showConfirm(const QString& id, const QString& speech, qint64 expiresIn);
    // The user declined: the assistant hears of it and the confirmation goes.
    void cancelConfirm();
    // Drops the confirmation without telling the assistant (a new utterance answers it).
    void clearConfirm();
    void assistantUnavailable();

signals:
    void silenceAsked();
    void stopAsked();
    // A text the assistant wants spoken, acknowledged with "speech_done" and `id`.
    void speechAsked(const QString& id, const QString& text);

private:
    void showNotice(const QJsonObject& command);
    // The first line with text of the last finished turn of a coding agent, if any.
    QString lastAgentTurnLine() const;
    void showProgress(const QJsonObject& command);
    void sendToAgent(const QJsonObject& command);
    std::optional<QString> agentFolder(const QString& sessionID) const;
    // The working folder of the session with this key in the watcher's table, else of the live
    // session the assistant knows by this id.
    std::optional<QString> sessionFolder(const QString& id) const;
    QCoro::Task<> typeIntoAgent(QString id, QString text, std::optional<AgentSender::HostApp> host);
    QCoro::Task<> runAction(QString id, QString action, QJsonObject params);
    QCoro::Task<> observeForAssistant(std::optional<QString> id);
    bool isCurrent(quint64 activation) const { return m_started && activation == m_activation; }

    Collaborators m_c;
    bool m_started = false;
    // Raised by every stop(): what an action finds after its waits belongs to another activation.
    quint64 m_activation = 0;
    quint64 m_noticeTicket = 0;
    quint64 m_noticeTicketAtAnswer = 0;
    quint64 m_confirmTicket = 0;
};
