#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUuid>

#include <optional>

// The voice companion's phase; its caption is what the developer view shows.
enum class VoiceLayerPhase
{
    off,
    connecting,
    listening,
    thinking,
    speaking,
    standby,
};

// The phase the island draws, derived from the companion's state.
enum class IslandPhase
{
    idle,
    listening,
    sending,
    waiting,
    thinking,
    speaking,
    yourTurn,
};

// The coding-agent session a notice is about.
struct AgentTurnRef
{
    std::optional<QString> cwd;
    QString project;

    friend bool operator==(const AgentTurnRef&, const AgentTurnRef&) = default;
};

// The card the island shows: an agent step or answer, a server notice or progress, the assistant
// being unavailable. Two notices with the same words are still different notices.
struct AgentNotice
{
    QUuid id = QUuid::createUuid();
    AgentTurnRef turn;
    QString title;
    QString text;

    static AgentNotice make(AgentTurnRef turn, QString text, std::optional<QString> title = std::nullopt);

    friend bool operator==(const AgentNotice&, const AgentNotice&) = default;
};

// A confirmation the server assistant asked for, waiting for the user's spoken yes or no.
struct AssistantConfirm
{
    QString id;
    QString speech;

    friend bool operator==(const AssistantConfirm&, const AssistantConfirm&) = default;
};

namespace VoiceLayerPhases {

// "выключен", "подключаюсь…", "слушаю", "думаю…", "говорю", "жду агента".
QString caption(VoiceLayerPhase phase);
// The phase of exactly one of the six captions; none for any other text.
std::optional<VoiceLayerPhase> fromCaption(const QString& caption);

} // namespace VoiceLayerPhases

// What the island's glyph and line are computed from.
struct IslandInput
{
    VoiceLayerPhase phase = VoiceLayerPhase::off;
    bool hearing = false;
    bool agentWorking = false;
    bool yourTurn = false;
    bool sendingToAgent = false;
    bool muted = false;
    int runningTasks = 0;
    QString partial;
    QString spokenText;
    // The local agent's name ("Kes" with the orchestrator), none without a local agent.
    std::optional<QString> agentName;
    // The project of the focused coding-agent session, if one is focused.
    std::optional<QString> focusedProject;
    // Whether the newest coding-agent session is working.
    bool newestSessionWorking = false;
    // Waiting without hearing the voice: the microphone would not start, so speaking does nothing.
    bool wakeUnavailable = false;
};

class IslandStatus
{
    Q_DECLARE_TR_FUNCTIONS(IslandStatus)

public:
    static IslandPhase phase(const IslandInput& input);
    static QString text(const IslandInput& input);
};
