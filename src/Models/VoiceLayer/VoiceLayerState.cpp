#include "Models/VoiceLayer/VoiceLayerState.h"

#include <QCoreApplication>

#include <array>

namespace {

struct PhaseCaption
{
    VoiceLayerPhase phase;
    const char16_t* caption;
};

constexpr std::array<PhaseCaption, 6> kCaptions = {{
    {VoiceLayerPhase::off, u"выключен"},
    {VoiceLayerPhase::connecting, u"подключаюсь…"},
    {VoiceLayerPhase::listening, u"слушаю"},
    {VoiceLayerPhase::thinking, u"думаю…"},
    {VoiceLayerPhase::speaking, u"говорю"},
    {VoiceLayerPhase::standby, u"жду агента"},
}};

} // namespace

AgentNotice AgentNotice::make(AgentTurnRef turn, QString text, std::optional<QString> title)
{
    AgentNotice notice;
    notice.turn = std::move(turn);
    notice.title = title.value_or(QCoreApplication::translate("AgentNotice", "агент закончил"));
    notice.text = std::move(text);
    return notice;
}

namespace VoiceLayerPhases {

QString caption(VoiceLayerPhase phase)
{
    for (const auto& entry : kCaptions) {
        if (entry.phase == phase)
            return QString::fromUtf16(entry.caption);
    }
    return {};
}

std::optional<VoiceLayerPhase> fromCaption(const QString& caption)
{
    for (const auto& entry : kCaptions) {
        if (caption == QString::fromUtf16(entry.caption))
            return entry.phase;
    }
    return std::nullopt;
}

} // namespace VoiceLayerPhases

IslandPhase IslandStatus::phase(const IslandInput& input)
{
    switch (input.phase) {
    case VoiceLayerPhase::off:
    case VoiceLayerPhase::connecting:
        return IslandPhase::idle;
    case VoiceLayerPhase::listening:
        if (input.hearing)
            return IslandPhase::listening;
        if (input.agentWorking)
            return IslandPhase::thinking;
        if (input.yourTurn)
            return IslandPhase::yourTurn;
        return IslandPhase::idle;
    case VoiceLayerPhase::thinking:
        return input.sendingToAgent ? IslandPhase::sending : IslandPhase::thinking;
    case VoiceLayerPhase::speaking:
        return IslandPhase::speaking;
    case VoiceLayerPhase::standby:
        if (input.agentWorking)
            return IslandPhase::thinking;
        return input.newestSessionWorking ? IslandPhase::waiting : IslandPhase::idle;
    }
    return IslandPhase::idle;
}

QString IslandStatus::text(const IslandInput& input)
{
    switch (phase(input)) {
    case IslandPhase::listening:
        return input.partial.isEmpty() ? tr("Слушаю…") : input.partial;
    case IslandPhase::sending:
        return tr("Отправляю в терминал…");
    case IslandPhase::waiting:
        return tr("Жду агента…");
    case IslandPhase::thinking:
        if (input.agentWorking && input.agentName && input.muted)
            return tr("%1 работает").arg(*input.agentName);
        if (input.agentWorking && input.agentName)
            return tr("%1 работает — можно говорить").arg(*input.agentName);
        if (input.agentName)
            return tr("%1 думает…").arg(*input.agentName);
        return tr("Думаю…");
    case IslandPhase::speaking:
        return input.spokenText;
    case IslandPhase::yourTurn:
        return input.spokenText.isEmpty() ? tr("Ваш ход") : input.spokenText;
    case IslandPhase::idle:
        break;
    }
    if (input.muted)
        return tr("Микрофон выключен — включите, чтобы говорить");
    if (input.runningTasks > 0)
        return tr("Задач в работе: %1 — можно говорить").arg(input.runningTasks);
    if (input.phase == VoiceLayerPhase::standby && input.wakeUnavailable)
        return tr("Микрофон не включился — проверьте его и нажмите, чтобы начать снова");
    if (input.phase == VoiceLayerPhase::standby)
        return tr("Жду — просто заговорите или нажмите");
    if (input.agentName)
        return tr("Говорите — передам %1").arg(*input.agentName);
    if (input.focusedProject)
        return tr("Говорите — передам агенту в «%1»").arg(*input.focusedProject);
    return tr("Говорите — отвечу про это окно");
}
