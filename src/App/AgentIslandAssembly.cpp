#include "App/AgentIslandAssembly.h"

#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/FocusRing.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Features/AgentIsland/IslandFileChooser.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/DesktopInput.h"
#include "Services/CodingAgents/Memory/KesMemory.h"
#include "Services/CodingAgents/Memory/KesMemoryGraph.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/VoiceLayer/AssistantCommands.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

#include <QObject>

AgentIslandAssembly::AgentIslandAssembly(const Platform& platform, VoiceLayerController& controller)
    : m_receiver(std::make_unique<QObject>()), m_context(std::make_unique<IslandContext>())
{
    AgentIslandView::Actions actions;
    VoiceLayerController* voice = &controller;
    actions.listenAgain = [voice] { voice->resumeListening(); };
    actions.send = [voice](const QString& text, const QStringList& files) { voice->sendTyped(text, files); };
    actions.stop = [voice](const QString& reason) { voice->stop(reason); };
    AssistantCommands* commands = &controller.commands();
    actions.cancelConfirm = [commands] { commands->cancelConfirm(); };
    actions.dismissNotice = [commands] { commands->dismissNotice(); };
    actions.memoryGraph = [](const QString& current) {
        return KesMemoryGraph::read(KesMemory::standard(), current);
    };
    actions.chooseFiles = &IslandFileChooser::choose;
    actions.goToSession = [commands](const std::optional<QString>& cwd) { commands->goToSession(cwd); };
    m_panel = std::make_unique<AgentIslandPanel>(controller.model(), *m_context, std::move(actions),
                                                 &platform.hints);
    m_focusRing =
        std::make_unique<FocusRingPanel>(platform.activeWindow, platform.windowFrames, &platform.hints);
    m_panel->setFocusRing(m_focusRing.get());
    if (DesktopInput* input = platform.desktopInput) {
        ActiveWindowTracker* windows = &platform.activeWindow;
        m_panel->setKeyboard({[windows]() -> std::optional<unsigned long> {
                                  const auto window = windows->activeWindow();
                                  if (!window || window->isOwnProcess || window->windowId == 0)
                                      return std::nullopt;
                                  return window->windowId;
                              },
                              [input](unsigned long window) { input->activate(window); }});
    }
    if (ContextEngine* engine = platform.context) {
        m_context->setFocus(engine->focus());
        QObject::connect(engine, &ContextEngine::focusChanged, m_receiver.get(),
                         [this](const std::optional<FocusInfo>& focus) { m_context->setFocus(focus); });
    }
    // The voice layer follows the sessions while it is on, that is while the island shows.
    if (LiveAgentSessions* sessions = platform.sessions) {
        m_context->setSessions(sessions->sessions());
        QObject::connect(sessions, &LiveAgentSessions::sessionsChanged, m_receiver.get(),
                         [this, sessions] { m_context->setSessions(sessions->sessions()); });
    }
}

AgentIslandAssembly::~AgentIslandAssembly() = default;
