#include "App/AgentIslandAssembly.h"

#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/FocusRing.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Features/AgentIsland/IslandFileChooser.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/DesktopInput.h"
#include "Services/CodingAgents/AgentSender.h"
#include "Services/CodingAgents/AgentSession.h"
#include "Services/CodingAgents/AgentSessionWatcher.h"
#include "Services/CodingAgents/KesMemory.h"
#include "Services/CodingAgents/KesMemoryGraph.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

#include <QObject>
#include <QSet>

AgentIslandAssembly::AgentIslandAssembly(const Platform& platform, VoiceLayerController& controller)
    : m_agentSender(platform.agentSender), m_sessionLogs(platform.sessionLogs),
      m_receiver(std::make_unique<QObject>()), m_context(std::make_unique<IslandContext>())
{
    AgentIslandView::Actions actions;
    VoiceLayerController* voice = &controller;
    actions.listenAgain = [voice] { voice->resumeListening(); };
    actions.send = [voice](const QString& text, const QStringList& files) { voice->sendTyped(text, files); };
    actions.stop = [voice](const QString& reason) { voice->stop(reason); };
    actions.cancelConfirm = [voice] { voice->cancelConfirm(); };
    actions.dismissNotice = [voice] { voice->dismissNotice(); };
    actions.memoryGraph = [](const QString& current) {
        return KesMemoryGraph::read(KesMemory::standard(), current);
    };
    actions.chooseFiles = &IslandFileChooser::choose;
    actions.goToSession = [voice, sender = platform.agentSender](const std::optional<QString>& cwd) {
        voice->dismissNotice();
        if (sender)
            sender->focus(cwd);
    };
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
                         [this](const std::optional<FocusInfo>& focus) {
                             m_context->setFocus(focus);
                             if (m_sessionsRefresh.isActive())
                                 readAgents();
                         });
    }
    if (m_sessionLogs)
        QObject::connect(m_sessionLogs, &AgentSessionWatcher::sessionsChanged, m_receiver.get(),
                         [this] { showSessions(); });
    m_sessionsRefresh.setInterval(kSessionsRefreshMs);
    QObject::connect(&m_sessionsRefresh, &QTimer::timeout, m_receiver.get(), [this] { readAgents(); });
    QObject::connect(&controller.model(), &VoiceLayerModel::phaseChanged, m_receiver.get(),
                     [this, model = &controller.model()] {
                         if (!model->isActive()) {
                             m_sessionsRefresh.stop();
                             return;
                         }
                         if (!m_sessionsRefresh.isActive()) {
                             m_sessionsRefresh.start();
                             readAgents();
                         }
                     });
}

AgentIslandAssembly::~AgentIslandAssembly() = default;

QList<IslandSession> AgentIslandAssembly::liveSessions(const QList<AgentSession>& logged,
                                                       QList<QString> agentFolders)
{
    agentFolders.sort();
    const QSet<QString> running(agentFolders.cbegin(), agentFolders.cend());
    QSet<QString> shown;
    QList<IslandSession> sessions;
    // The newest log of a folder whose agent runs stands for it; older logs there are over.
    for (const AgentSession& session : logged) {
        if (!session.cwd || !running.contains(*session.cwd) || shown.contains(*session.cwd))
            continue;
        shown.insert(*session.cwd);
        sessions.append(IslandSession{session.id, session.cwd, session.project(), session.isWorking,
                                      session.waitingForUser, session.lastText});
    }
    for (const QString& folder : agentFolders) {
        if (!shown.contains(folder))
            sessions.append(
                IslandSession{folder, folder, IslandSession::projectOf(folder), false, false, QString()});
    }
    return sessions;
}

void AgentIslandAssembly::readAgents()
{
    if (!m_agentSender)
        return;
    m_agentFolders = m_agentSender->liveAgents().keys();
    showSessions();
}

void AgentIslandAssembly::showSessions()
{
    m_context->setSessions(liveSessions(
        m_sessionLogs ? m_sessionLogs->recentSessions() : QList<AgentSession>{}, m_agentFolders));
}
