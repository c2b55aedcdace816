// The voice layer's entry for the developer's debug hooks. A member of VoiceLayerController.

#include "Core/Base/PauseFor.h"
#include "Services/VoiceLayer/AgentVoiceBrain.h"
#include "Services/VoiceLayer/AssistantCommands.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

// Starts the layer first if it is idle, then puts the text to the local agent, or to the server
// brain when there is none.
QCoro::Task<QString> VoiceLayerController::debugSay(QString text)
{
    QPointer self(this);
    if (!isActive()) {
        start();
        co_await pauseFor(std::chrono::milliseconds(kDebugStartMs));
        // The controller may have been destroyed during the pause; its members can't be touched
        // then.
        if (!self)
            co_return QString();
    }
    m_commands->clearConfirm();
    VoiceLayerBrain& brain = m_localAgent ? static_cast<VoiceLayerBrain&>(*m_localAgent) : *m_serverBrain;
    co_return co_await brain.reply(std::move(text), m_model->turns());
}
