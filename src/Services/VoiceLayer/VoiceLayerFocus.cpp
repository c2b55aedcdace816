// The voice layer's entries for the island's "Перейти" and the developer's debug hooks. Members
// of VoiceLayerController.

#include "Core/Base/PauseFor.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/VoiceLayer/AgentVoiceBrain.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

void VoiceLayerController::goToSession(const std::optional<QString>& cwd)
{
    setNotice(std::nullopt, 0);
    if (m_c.agentSender)
        m_c.agentSender->focus(cwd);
}

QCoro::Task<QString> VoiceLayerController::debugSay(QString text)
{
    QPointer self(this);
    if (!isActive()) {
        start();
        co_await pauseFor(std::chrono::milliseconds(kDebugStartMs));
        if (!self)
            co_return QString();
    }
    clearConfirm();
    VoiceLayerBrain& brain = m_localAgent ? static_cast<VoiceLayerBrain&>(*m_localAgent) : *m_serverBrain;
    co_return co_await brain.reply(std::move(text), m_model->turns());
}
