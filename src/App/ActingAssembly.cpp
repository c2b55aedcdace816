#include "App/ActingAssembly.h"

#include "App/DesktopAssembly.h"
#include "App/VoiceLayerAssembly.h"
#include "Core/FeatureAvailability.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/AppPaths.h"
#include "Platform/Linux/DBusKonsoleSessions.h"
#include "Platform/Linux/TmuxMultiplexer.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/CodingAgents/Typing/AgentTerminalSend.h"
#include "Services/ContextEngine/SecretMasker.h"
#include "Services/DesktopTool/AgentDesktopBackend.h"
#include "Services/DesktopTool/ComputerControlDebug.h"
#include "Services/DesktopTool/DesktopToolRunner.h"
#include "Services/Paste/ClipboardTurns.h"
#include "Services/UIActuation/UIActuator.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QProcessEnvironment>

ActingAssembly::ActingAssembly(DesktopAssembly& desktop, UserDefaults& defaults,
                               ChildProcessLauncher& processes)
    // The desktop tool observes and acts first while its preference is on and it is installed;
    // without it everything goes over the accessibility bus.
    : m_desktopToolRunner(std::make_unique<DesktopToolRunner>(
          processes, defaults, DesktopToolRunner::standardProgram(), DesktopToolRunner::Options{})),
      m_desktopTool(std::make_unique<AgentDesktopBackend>(
          *m_desktopToolRunner, &SecretMasker::mask, AppPaths::temporary() + QStringLiteral("/desktop-tool"),
          AppPaths::applicationSupportKestro() + QStringLiteral("/observe"), AgentDesktopBackend::Options{})),
      // The UI actuator's tree lines, window titles and menu labels leave with their secrets masked.
      m_uiActuator(std::make_unique<UIActuator>(desktop.accessibility(), desktop.desktopInput(),
                                                desktop.inputGrabs(), &SecretMasker::mask,
                                                QCoreApplication::applicationPid(), UIActuator::Timing{})),
      m_debugHooks(std::make_unique<ComputerControlDebug>(
          defaults, *m_uiActuator, desktop.desktopInput(),
          AppPaths::applicationSupportKestro() + QStringLiteral("/observe"), QDBusConnection::sessionBus(),
          FeatureAvailability::developmentBuild)),
      m_clipboardTurns(std::make_unique<ClipboardTurns>())
{
    m_uiActuator->setOutsideTool(m_desktopTool.get());
    // The agents' terminals are found through the process table, their windows brought forward
    // through the session's input, the focus inside an editor and the tabs of a terminal's window
    // checked over the accessibility bus.
    // tmux and Konsole tell where their panes and tabs are: an agent there is typed into without
    // a guess.
    m_multiplexer = std::make_unique<TmuxMultiplexer>(processes, QProcessEnvironment::systemEnvironment());
    m_konsoleSessions = std::make_unique<DBusKonsoleSessions>();
    const AgentSender::Platform sending{desktop.processTable(),
                                        desktop.desktopInput(),
                                        desktop.inputGrabs(),
                                        desktop.clipboard(),
                                        desktop.pasteKeystrokes(),
                                        *m_clipboardTurns,
                                        QCoreApplication::applicationPid(),
                                        m_multiplexer.get(),
                                        m_konsoleSessions.get(),
                                        &desktop.accessibility()};
    m_agentSender = std::make_unique<AgentSender>(sending, AgentSender::Timing{});
    m_agentTerminalSend = std::make_unique<AgentTerminalSend>(*m_agentSender, desktop.accessibility(),
                                                              AgentTerminalSend::Timing{});
}

ActingAssembly::~ActingAssembly() = default;

void ActingAssembly::installDebugHooks(VoiceLayerAssembly* voice)
{
    if (!m_debugHooks->install() || !voice) {
        return;
    }
    QPointer<VoiceLayerController> controller(&voice->controller());
    m_debugHooks->setSay(
        [controller](QString text) { return VoiceLayerAssembly::debugSay(controller, std::move(text)); });
    // The layer's own course goes into the same log: its phases and every exchange.
    ComputerControlDebug* hooks = m_debugHooks.get();
    VoiceLayerModel* model = &voice->controller().model();
    QObject::connect(model, &VoiceLayerModel::phaseChanged, hooks, [hooks](VoiceLayerPhase phase) {
        hooks->log(QStringLiteral("phase: ") + VoiceLayerPhases::caption(phase));
    });
    auto logged = std::make_shared<qsizetype>(model->turns().size());
    QObject::connect(
        model, &VoiceLayerModel::turnsChanged, hooks, [hooks, logged](const QList<VoiceLayerTurn>& turns) {
            for (qsizetype i = std::min(*logged, turns.size()); i < turns.size(); ++i) {
                hooks->log(QStringLiteral("turn: %1 → %2").arg(turns[i].user, turns[i].assistant));
            }
            *logged = turns.size();
        });
}
