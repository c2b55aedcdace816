#pragma once

#include "Core/Protocols/VoiceLayerTurn.h"
#include "Models/VoiceLayer/VoiceLayerState.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The voice companion's observable state: what the island, the overlay's agent capsule and the
// developer view show. Only the voice layer writes it; every setter announces the value, and the
// island's glyph and line (islandPhase(), islandText()) follow with islandChanged().
class VoiceLayerModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    VoiceLayerPhase phase() const { return m_island.phase; }
    bool isActive() const { return m_island.phase != VoiceLayerPhase::off; }
    QString partial() const { return m_island.partial; }
    float level() const { return m_level; }
    QList<VoiceLayerTurn> turns() const { return m_turns; }
    std::optional<QString> lastError() const { return m_lastError; }
    bool hearing() const { return m_island.hearing; }
    QString spokenText() const { return m_island.spokenText; }
    bool sendingToAgent() const { return m_island.sendingToAgent; }
    bool yourTurn() const { return m_island.yourTurn; }
    std::optional<AgentNotice> notice() const { return m_notice; }
    std::optional<AssistantConfirm> pendingConfirm() const { return m_pendingConfirm; }
    bool agentWorking() const { return m_island.agentWorking; }
    bool muted() const { return m_island.muted; }
    int runningTasks() const { return m_island.runningTasks; }
    std::optional<QString> agentName() const { return m_island.agentName; }
    std::optional<QString> focusContextKey() const { return m_focusContextKey; }

    IslandPhase islandPhase() const { return IslandStatus::phase(m_island); }
    QString islandText() const { return IslandStatus::text(m_island); }

    void setPhase(VoiceLayerPhase phase);
    void setPartial(const QString& partial);
    void setLevel(float level);
    void setTurns(const QList<VoiceLayerTurn>& turns);
    void appendTurn(const VoiceLayerTurn& turn);
    void setLastError(const std::optional<QString>& error);
    void setHearing(bool hearing);
    void setSpokenText(const QString& text);
    void setSendingToAgent(bool sending);
    void setYourTurn(bool yourTurn);
    void setNotice(const std::optional<AgentNotice>& notice);
    void setPendingConfirm(const std::optional<AssistantConfirm>& confirm);
    void setAgentWorking(bool working);
    void setMuted(bool muted);
    void setRunningTasks(int count);
    void setAgentName(const std::optional<QString>& name);
    void setFocusContextKey(const std::optional<QString>& key);
    // The project of the coding-agent session in front, which the island offers to talk to.
    void setFocusedProject(const std::optional<QString>& project);
    // Whether waiting in standby listens for the voice: false when the microphone would not start.
    void setWakeUnavailable(bool unavailable);
    // Whether the most recently updated coding-agent session is on a turn: in standby the island
    // then waits for it.
    void setNewestSessionWorking(bool working);

signals:
    void phaseChanged(VoiceLayerPhase phase);
    void partialChanged(const QString& partial);
    void levelChanged(float level);
    void turnsChanged(const QList<VoiceLayerTurn>& turns);
    void lastErrorChanged(const std::optional<QString>& error);
    void hearingChanged(bool hearing);
    void spokenTextChanged(const QString& text);
    void yourTurnChanged(bool yourTurn);
    void noticeChanged(const std::optional<AgentNotice>& notice);
    void pendingConfirmChanged(const std::optional<AssistantConfirm>& confirm);
    void agentWorkingChanged(bool working);
    void mutedChanged(bool muted);
    void runningTasksChanged(int count);
    void focusContextKeyChanged(const std::optional<QString>& key);
    // The island's glyph or line may have changed.
    void islandChanged();

private:
    IslandInput m_island;
    float m_level = 0;
    QList<VoiceLayerTurn> m_turns;
    std::optional<QString> m_lastError;
    std::optional<AgentNotice> m_notice;
    std::optional<AssistantConfirm> m_pendingConfirm;
    std::optional<QString> m_focusContextKey;
};
