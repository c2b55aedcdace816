#include "Models/VoiceLayer/VoiceLayerModel.h"

#include "Core/Base/AssignAndEmit.h"

void VoiceLayerModel::setPhase(VoiceLayerPhase phase)
{
    assignAndEmit(this, m_island.phase, phase, &VoiceLayerModel::phaseChanged);
    emit islandChanged();
}

void VoiceLayerModel::setPartial(const QString& partial)
{
    assignAndEmit(this, m_island.partial, partial, &VoiceLayerModel::partialChanged);
    emit islandChanged();
}

void VoiceLayerModel::setLevel(float level)
{
    assignAndEmit(this, m_level, level, &VoiceLayerModel::levelChanged);
}

void VoiceLayerModel::setTurns(const QList<VoiceLayerTurn>& turns)
{
    assignAndEmit(this, m_turns, turns, &VoiceLayerModel::turnsChanged);
}

void VoiceLayerModel::appendTurn(const VoiceLayerTurn& turn)
{
    m_turns.append(turn);
    emit turnsChanged(m_turns);
}

void VoiceLayerModel::setLastError(const std::optional<QString>& error)
{
    assignAndEmit(this, m_lastError, error, &VoiceLayerModel::lastErrorChanged);
}

void VoiceLayerModel::setHearing(bool hearing)
{
    assignAndEmit(this, m_island.hearing, hearing, &VoiceLayerModel::hearingChanged);
    emit islandChanged();
}

void VoiceLayerModel::setSpokenText(const QString& text)
{
    assignAndEmit(this, m_island.spokenText, text, &VoiceLayerModel::spokenTextChanged);
    emit islandChanged();
}

void VoiceLayerModel::setSendingToAgent(bool sending)
{
    m_island.sendingToAgent = sending;
    emit islandChanged();
}

void VoiceLayerModel::setYourTurn(bool yourTurn)
{
    assignAndEmit(this, m_island.yourTurn, yourTurn, &VoiceLayerModel::yourTurnChanged);
    emit islandChanged();
}

void VoiceLayerModel::setNotice(const std::optional<AgentNotice>& notice)
{
    assignAndEmit(this, m_notice, notice, &VoiceLayerModel::noticeChanged);
}

void VoiceLayerModel::setPendingConfirm(const std::optional<AssistantConfirm>& confirm)
{
    assignAndEmit(this, m_pendingConfirm, confirm, &VoiceLayerModel::pendingConfirmChanged);
}

void VoiceLayerModel::setAgentWorking(bool working)
{
    assignAndEmit(this, m_island.agentWorking, working, &VoiceLayerModel::agentWorkingChanged);
    emit islandChanged();
}

void VoiceLayerModel::setMuted(bool muted)
{
    assignAndEmit(this, m_island.muted, muted, &VoiceLayerModel::mutedChanged);
    emit islandChanged();
}

void VoiceLayerModel::setRunningTasks(int count)
{
    assignAndEmit(this, m_island.runningTasks, count, &VoiceLayerModel::runningTasksChanged);
    emit islandChanged();
}

void VoiceLayerModel::setAgentName(const std::optional<QString>& name)
{
    m_island.agentName = name;
    emit islandChanged();
}

void VoiceLayerModel::setFocusContextKey(const std::optional<QString>& key)
{
    assignAndEmit(this, m_focusContextKey, key, &VoiceLayerModel::focusContextKeyChanged);
}

void VoiceLayerModel::setWakeUnavailable(bool unavailable)
{
    if (unavailable == m_island.wakeUnavailable)
        return;
    m_island.wakeUnavailable = unavailable;
    emit islandChanged();
}

void VoiceLayerModel::setNewestSessionWorking(bool working)
{
    if (working == m_island.newestSessionWorking)
        return;
    m_island.newestSessionWorking = working;
    emit islandChanged();
}

void VoiceLayerModel::setFocusedProject(const std::optional<QString>& project)
{
    if (project == m_island.focusedProject)
        return;
    m_island.focusedProject = project;
    emit islandChanged();
}
