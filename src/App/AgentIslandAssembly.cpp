/*
 * Feeds the focus and the running agent sessions into the island's context, and builds the panel
 * and its focus ring on demand. The constructor first copies the present values, then follows the
 * change signals through m_receiver. A phase that turns active, or a call to panel(), leads to
 * buildPanel(), which turns the panel's actions into calls on the voice controller and its
 * commands. The panel keeps no link back to this object, only to the controller, the context and
 * the platform parts, which must therefore outlive it.
 */
#include "App/AgentIslandAssembly.h"

#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/FocusRing.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Features/AgentIsland/IslandFileChooser.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/DesktopInput.h"
#include "Platform/PointerPosition.h"
#include "Services/CodingAgents/Memory/KesMemory.h"
#include "Services/CodingAgents/Memory/KesMemoryGraph.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/VoiceLayer/AssistantCommands.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

#include <QObject>

AgentIslandAssembly::AgentIslandAssembly(const Platform& platform, VoiceLayerController& controller)
    : m_platform(platform), m_controller(controller), m_receiver(std::make_unique<QObject>()),
      m_context(std::make_unique<IslandContext>())
{
    if (ContextEngine* engine = platform.context) {
        m_context->setFocus(engine->focus());
        QObject::connect(engine, &ContextEngine::focusChanged, m_receiver.get(),
                         [this](const std::optional<FocusInfo>& focus) { m_context->setFocus(focus); });
    }
    // The voice layer follows the sessions while it is on, that is while the island shows.
    if (LiveAgentSessions* sessions = platform.sessions) {
        // Read once by hand, since the signal tells only of later changes; sessions started before
        // the island would otherwise be missing until the next one.
        m_context->setSessions(sessions->sessions());
        QObject::connect(sessions, &LiveAgentSessions::sessionsChanged, m_receiver.get(),
                         [this, sessions] { m_context->setSessions(sessions->sessions()); });
    }
    // Once built, the panel follows the layer's phase itself; the first time it comes on the panel
    // is built and shown here.
    VoiceLayerModel* model = &controller.model();
    // The connection stays after the first build, so the test of m_panel is what keeps a later
    // phase from building a second panel over the first.
    QObject::connect(model, &VoiceLayerModel::phaseChanged, m_receiver.get(), [this, model] {
        if (m_panel || !model->isActive())
            return;
        buildPanel();
        m_panel->show();
    });
    // A layer that is already on sends no phase change for it, so that case is handled here.
    if (model->isActive()) {
        buildPanel();
        m_panel->show();
    }
}

AgentIslandPanel& AgentIslandAssembly::panel()
{
    if (!m_panel)
        buildPanel();
    return *m_panel;
}

// Replaces whatever m_panel and m_focusRing hold, so callers check first that there is no panel.
void AgentIslandAssembly::buildPanel()
{
    AgentIslandView::Actions actions;
    VoiceLayerController* voice = &m_controller;
    actions.listenAgain = [voice] { voice->resumeListening(); };
    actions.send = [voice](const QString& text, const QStringList& files) { voice->sendTyped(text, files); };
    actions.stop = [voice](const QString& reason) { voice->stop(reason); };
    AssistantCommands* commands = &m_controller.commands();
    actions.cancelConfirm = [commands] { commands->cancelConfirm(); };
    actions.dismissNotice = [commands] { commands->dismissNotice(); };
    actions.memoryGraph = [](const QString& current) {
        return KesMemoryGraph::read(KesMemory::standard(), current);
    };
    actions.chooseFiles = &IslandFileChooser::choose;
    actions.goToSession = [commands](const std::optional<QString>& cwd) { commands->goToSession(cwd); };
    m_panel = std::make_unique<AgentIslandPanel>(m_controller.model(), *m_context, std::move(actions),
                                                 &m_platform.hints);
    // The panel gets a plain pointer to the ring. m_focusRing is declared before m_panel, so the
    // panel is destroyed first.
    m_focusRing =
        std::make_unique<FocusRingPanel>(m_platform.activeWindow, m_platform.windowFrames, &m_platform.hints);
    m_panel->setFocusRing(m_focusRing.get());
    if (PointerPosition* pointer = m_platform.pointer)
        m_panel->setPointer(pointer);
    m_panel->setWindowLooks(m_platform.windowLooks);
    if (DesktopInput* input = m_platform.desktopInput) {
        ActiveWindowTracker* windows = &m_platform.activeWindow;
        m_panel->setKeyboard({[windows]() -> std::optional<unsigned long> {
                                  // No window is named when none is active, when it belongs to
                                  // this process or when its id is 0.
                                  const auto window = windows->activeWindow();
                                  if (!window || window->isOwnProcess || window->windowId == 0)
                                      return std::nullopt;
                                  return window->windowId;
                              },
                              [input](unsigned long window) { input->activate(window); }});
    }
}

// Defaulted here because the header only forward-declares the types its unique_ptr members must
// delete.
AgentIslandAssembly::~AgentIslandAssembly() = default;
