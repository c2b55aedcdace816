#include "App/AgentIslandAssembly.h"

#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/FocusRing.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Features/AgentIsland/IslandFileChooser.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/DesktopInput.h"
#include "Platform/X11/X11WindowFrameSource.h"
#include "Services/CodingAgents/AgentSender.h"
#include "Services/CodingAgents/KesMemory.h"
#include "Services/CodingAgents/KesMemoryGraph.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

#include <QObject>

namespace {

// The application in front as the island names it: its window class, else its desktop id.
std::optional<FocusInfo> focusOf(const std::optional<ActiveWindowInfo>& window)
{
    if (!window || window->pid <= 0)
        return std::nullopt;
    const std::optional<QString> identity = !window->desktopId.isEmpty() ? std::optional(window->desktopId)
                                            : !window->wmClassName.isEmpty()
                                                ? std::optional(window->wmClassName)
                                                : std::nullopt;
    const QString name =
        !window->wmClassName.isEmpty() ? window->wmClassName : identity.value_or(QStringLiteral("?"));
    return FocusInfo{qint32(window->pid), name, identity,
                     window->title.isNull() ? std::nullopt : std::optional(window->title)};
}

} // namespace

AgentIslandAssembly::AgentIslandAssembly(const Platform& platform, VoiceLayerController& controller)
    : m_activeWindow(platform.activeWindow), m_agentSender(platform.agentSender),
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
    m_windowFrames = std::make_unique<X11WindowFrameSource>();
    m_focusRing = std::make_unique<FocusRingPanel>(platform.activeWindow, *m_windowFrames, &platform.hints);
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
    QObject::connect(&platform.activeWindow, &ActiveWindowTracker::activeWindowChanged, m_receiver.get(),
                     [this] {
                         followFocus();
                         if (m_sessionsRefresh.isActive())
                             refreshSessions();
                     });
    followFocus();
    m_sessionsRefresh.setInterval(kSessionsRefreshMs);
    QObject::connect(&m_sessionsRefresh, &QTimer::timeout, m_receiver.get(), [this] { refreshSessions(); });
    QObject::connect(&controller.model(), &VoiceLayerModel::phaseChanged, m_receiver.get(),
                     [this, model = &controller.model()] {
                         if (!model->isActive()) {
                             m_sessionsRefresh.stop();
                             return;
                         }
                         if (!m_sessionsRefresh.isActive()) {
                             m_sessionsRefresh.start();
                             refreshSessions();
                         }
                     });
}

AgentIslandAssembly::~AgentIslandAssembly() = default;

void AgentIslandAssembly::refreshSessions()
{
    if (!m_agentSender)
        return;
    const QHash<QString, qint32> agents = m_agentSender->liveAgents();
    QStringList folders = agents.keys();
    folders.sort();
    QList<IslandSession> sessions;
    for (const QString& folder : folders)
        sessions.append(
            IslandSession{folder, folder, IslandSession::projectOf(folder), false, false, QString()});
    m_context->setSessions(sessions);
}

void AgentIslandAssembly::followFocus()
{
    const auto window = m_activeWindow.activeWindow();
    // The island's own windows never become the focus it shows.
    if (window && window->isOwnProcess)
        return;
    m_context->setFocus(focusOf(window));
}
