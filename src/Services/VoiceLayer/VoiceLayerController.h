#pragma once

#include "Core/Base/Scheduler.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Services/VoiceLayer/BrainRouter.h"
#include "Services/VoiceLayer/TurnDetector.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class ActionAdapters;
class ActiveWindowTracker;
class AgentSender;
class AgentSessionWatcher;
class AgentToolWork;
class AssistantClient;
class AssistantCommands;
class ContextEngine;
class FocusContext;
class KesTaskManager;
class LiveAgentSessions;
class SpeechPlayer;
class SpeechRecordingService;
class SystemVoice;
class UIActuator;
class VoiceLayerHotkey;
class VoiceWake;

// The voice companion "Kes": switched on and off (toggle(), the shortcut Control+Alt+Space), it
// listens on its own recorder, ends the user's turn after a silence (TurnDetector), hands the
// utterance to its brain (BrainRouter: a local coding agent when one is chosen, else the server
// assistant), records the exchange, speaks the answer (the server voice, else the desktop's) and
// listens again; after half a minute without voice it parks in standby until the wake detector or
// the user resumes it. While on it carries out the assistant's commands (AssistantCommands) and,
// in server mode, tells the assistant of the focus (FocusContext).
//
// One phase (VoiceLayerModel::phase), changed by one setter that logs. Asynchronous steps keep the
// activation they started in and drop their result when the layer was stopped or restarted
// meanwhile; what one activation gathered is one value, dropped whole when it stops. A stopped
// layer speaks nothing, reports nothing and sends nothing.
//
// Lives on the main thread. The composition root makes it with its collaborators and keeps it
// for the life of the process.
class VoiceLayerController : public QObject
{
    Q_OBJECT

public:
    using LocalAgentChoice = BrainRouter::LocalAgentChoice;
    using LocalAgentSource = BrainRouter::LocalAgentSource;
    using LanguageProvider = std::function<QString()>;
    using Clock = std::function<qint64()>;

    struct Collaborators
    {
        SpeechRecordingService* recorder = nullptr;
        VoiceWake* wake = nullptr;
        SpeechPlayer* player = nullptr;
        SystemVoice* systemVoice = nullptr;
        AssistantClient* assistant = nullptr;
        ActionAdapters* actions = nullptr;
        AccessTokenProvider token;
        LanguageProvider language;
        LocalAgentSource localAgent;
        // Observes the application in front and acts in its interface for the assistant ("observe",
        // the interface actions of "run_action" and the observation after every action); none
        // answers "observe" with nothing and those actions as unsupported.
        UIActuator* actuator = nullptr;
        // The keys pressed on the desktop: whether the user typed in the last moments (reported to
        // the assistant in server mode); none reports no typing.
        VoiceLayerHotkey* keys = nullptr;
        // The window in front: the focus context of server-mode turns; none leaves it unknown.
        ActiveWindowTracker* activeWindow = nullptr;
        // Milliseconds on a monotonic clock; the steady clock by default.
        Clock clock;
        // The live view of the user's context (required), captured for every server-mode turn; on
        // while the layer is on.
        ContextEngine* context = nullptr;
        // The coding agents' session logs, followed while the layer is on; none follows nothing.
        AgentSessionWatcher* agentSessions = nullptr;
        // The coding-agent sessions running now (hooks and logs alike), followed while the layer
        // is on: the focus context names them, and the island waits in standby while the newest
        // of them works. None knows no agent.
        LiveAgentSessions* liveSessions = nullptr;
        // Types the assistant's texts into coding agents' terminals; none answers that no
        // terminal hosts the agent.
        AgentSender* agentSender = nullptr;
        // The background tasks an orchestrating local agent hands out: their steps show on the
        // island, their count is `runningTasks`, their reports go to the local agent. None leaves
        // the local agent without background tasks.
        KesTaskManager* tasks = nullptr;
        // Removes the local agents' scratch folder; run once, kScratchCleanMs after each stop,
        // unless the layer has started again meanwhile (its new agents use the folder then).
        std::function<void()> cleanScratch;
        // Runs the delayed arming of the wake detector after failed turns and the scratch
        // folder's clean-up after a stop.
        Scheduler scheduler = timerScheduler();
        // Runs the focus context's settling after a change and its periodic refreshes.
        Scheduler focusScheduler = timerScheduler();
    };

    static constexpr int kTypingCheckMs = 500;
    static constexpr int kDebugStartMs = 1500;
    static constexpr int kScratchCleanMs = 2000;
    // A turn that could not open (no token, no microphone) arms the wake detector at once the first
    // time; after each further failure in a row it waits, from the first delay doubling up to the
    // longest, so that a noisy room does not retry several times a second.
    static constexpr int kWakeRetryFirstMs = 1000;
    static constexpr int kWakeRetryLongestMs = 30000;

    explicit VoiceLayerController(Collaborators collaborators, TurnDetector::Thresholds thresholds = {},
                                  QObject* parent = nullptr);
    ~VoiceLayerController() override;

    VoiceLayerModel& model() { return *m_model; }
    bool isActive() const { return m_model->isActive(); }
    bool usesLocalAgent() const { return m_router->usesLocalAgent(); }

    void toggle();
    void start();
    void stop(const QString& reason);
    // Opens a new listening turn from standby, unless muted.
    void resumeListening();
    // Replaces the local agent by the one now chosen, handing the conversation over; false when
    // the layer is off, answers through the server, or no local agent can be made.
    bool switchAgent() { return m_router->switchAgent(); }

    void sendTyped(const QString& text, const QStringList& files = {});
    void stopTapped();
    void toggleMute();
    // One typed utterance for the developer's debug hooks: switches the layer on when it is off,
    // drops a pending confirmation and returns the brain's answer, neither spoken nor recorded.
    QCoro::Task<QString> debugSay(QString text);
    // A sentence to be spoken like an agent's answer (announcements of the agents' tools).
    void announce(const QString& text);

    // The assistant's pushed commands, the island's card and the confirmation: carried out while
    // the layer is on.
    AssistantCommands& commands() { return *m_commands; }

    // The work behind the terminal tool (see BrainRouter::setTerminalTool).
    void setTerminalTool(AgentToolWork* work) { m_router->setTerminalTool(work); }

    // The application in front and the live coding-agent sessions: followed while the layer is
    // on with the server assistant; the live sessions are kept when it stops.
    FocusContext& focusContext() { return *m_focus; }

signals:
    // True when the layer switches on, false when it switches off.
    void activeChanged(bool active);

private:
    struct QueuedSpeech
    {
        QString id;
        QString text;
    };

    // What one activation gathers, dropped whole when the layer stops.
    struct Activation
    {
        // Answers of the brain waiting for the user to be quiet, oldest first.
        QStringList agentAnswers;
        // The terminal tool's announcements held while a local agent works.
        QStringList heldAnnouncements;
        // The assistant's speeches waiting for the current one to end.
        QList<QueuedSpeech> queuedSpeeches;
        // The server speech being said, to be acknowledged with "speech_done".
        std::optional<QString> unacknowledgedSpeech;
        // What the assistant was last told of the user's speaking and typing.
        bool sentSpeaking = false;
        bool sentTyping = false;
        // The turns in a row that could not open.
        int failedOpens = 0;
        // The card that says the microphone did not open, until it records again.
        std::optional<QUuid> micNotice;
    };

    qint64 now() const;
    void setPhase(VoiceLayerPhase phase);
    void listen();
    QCoro::Task<> openRecorder(quint64 activation);
    void dismissMicNotice();
    void checkTurn();
    // Looks at the turn again when its verdict can next change, unless text or voice comes first.
    void scheduleTurnCheck();
    QCoro::Task<> finishTurn();
    QCoro::Task<> typedTurn(QString text, quint64 activation);
    QCoro::Task<> enterStandby(quint64 activation);
    // In standby: the user's voice opens a new turn.
    void armWake();
    // After a turn that could not open: arms the wake detector once the back-off has passed.
    void armWakeAfterFailure();
    void transcriptChanged(const QString& text);
    void amplitudeChanged(float level);
    void speechFailed(const std::optional<QString>& message);
    // "silence": the speech in progress stops and is not said by the other voice instead.
    void silence();
    // The local agent answered an utterance: the exchange is recorded and the answer spoken.
    void agentReplied(const QString& text, const QString& answer);
    void agentAnswered(const QString& text);
    void speakNextAgentAnswer();
    QCoro::Task<> speakAnswer(QString text, quint64 activation);

    // Speech.
    QCoro::Task<> say(QString text);
    void serviceSpeech(const QString& id, const QString& text);
    QCoro::Task<> speakFromService(QString id, QString text, quint64 activation);
    // Says a server speech (or the answer to a turn) and acknowledges it with "speech_done" once:
    // when it has been said, or when stop() cuts it off (then before the link closes).
    QCoro::Task<> sayAcknowledged(QString text, QString replyTo);
    void acknowledgeSpeech();
    void reportActivity(bool speaking);
    void checkTyping();

    Collaborators m_c;
    VoiceLayerModel* m_model;
    TurnDetector m_turn;
    FocusContext* m_focus;
    AssistantCommands* m_commands;
    BrainRouter* m_router;

    quint64 m_activation = 0;
    Activation m_run;
    QTimer m_turnCheck;
    QTimer m_typingTimer;
    // When the user's last turn ended; the layer's creation until the first one.
    qint64 m_endOfTurnAt = 0;
    // The finished turns of the agents followed through their logs, while no local agent answers.
    QMetaObject::Connection m_turnLink;
    // Counts the assistant's "silence" commands: a speech silenced meanwhile is not said again.
    quint64 m_silenceTicket = 0;
    // Counts the wake detector's delayed armings: a later listen or stop drops a pending one.
    quint64 m_wakeRetry = 0;
};
