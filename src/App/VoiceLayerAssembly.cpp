#include "App/VoiceLayerAssembly.h"

#include "Services/UIActuation/UIActuator.h"

#include "App/AppCoordinator.h"
#include "App/VoiceLayerLink.h"
#include "Core/Base/PauseFor.h"
#include "Core/NotificationCenter.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/AppPaths.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Linux/InotifyFileWatch.h"
#include "Platform/Modules/OnDemand.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Platform/Speech/EspeakSpeechSynthesizer.h"
#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"
#include "Services/CodingAgents/Desktop/AccessibleDesktopTools.h"
#include "Services/CodingAgents/Drivers/Claude/ClaudeDriver.h"
#include "Services/CodingAgents/Drivers/ClaudeLaunchMaker.h"
#include "Services/CodingAgents/Drivers/Grok/GrokDriver.h"
#include "Services/CodingAgents/Hooks/AgentHooksInstaller.h"
#include "Services/CodingAgents/Hooks/AgentHooksSetup.h"
#include "Services/CodingAgents/Programs/TerminalSignIn.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/CodingAgents/Sessions/AgentToolWork.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolServer.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/CodingAgents/Typing/AgentTerminalSend.h"
#include "Services/CodingAgents/Typing/DesktopAgentHosts.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/ContextEngine/ScreenReader.h"
#include "Services/IndicatorControl/RecordingStateController.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/SpeechPlayer.h"
#include "Services/VoiceLayer/SystemVoice.h"
#include "Services/VoiceLayer/VoiceLayerController.h"
#include "Services/VoiceLayer/VoiceLayerHotkey.h"
#include "Services/VoiceLayer/VoiceWake.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QUuid>

#include <chrono>

namespace {

qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Inside this application the shortcut goes no further than the voice layer: a text field that
// has the focus never receives its space. (The desktop-wide observer sees it and toggles.)
class ShortcutConsumer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        constexpr auto kRelevant =
            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        // The X11 state bit of Caps Lock: with it engaged the key is no shortcut and goes on.
        constexpr quint32 kCapsLockState = 0x2;
        return key->key() == Qt::Key_Space &&
               (key->modifiers() & kRelevant) == (Qt::ControlModifier | Qt::AltModifier) &&
               (key->nativeModifiers() & kCapsLockState) == 0;
    }
};

} // namespace

QCoro::Task<QString> VoiceLayerAssembly::debugSay(QPointer<VoiceLayerController> controller, QString text)
{
    if (!controller)
        co_return QString();
    co_return co_await controller->debugSay(std::move(text));
}

QString VoiceLayerAssembly::conversationLanguage(const QString& setting)
{
    if (setting != QLatin1String("auto"))
        return setting;
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QStringLiteral("en") : languages.first();
}

VoiceLayerAssembly::VoiceLayerAssembly(const Platform& platform, AccessTokenProvider token,
                                       std::function<QString()> language, AppCoordinator& coordinator)
    : m_microphone(std::make_unique<OnDemandAudioInputDevice>(platform.pulse,
                                                              PulseAudioInputDevice::kDefaultSource, "Kes")),
      m_wakeMicrophone(std::make_unique<OnDemandAudioInputDevice>(
          platform.pulse, PulseAudioInputDevice::kDefaultSource, "Kes wake")),
      m_recorder(std::make_unique<SpeechRecordingService>(*m_microphone, platform.wsBaseURL)),
      m_wake(std::make_unique<VoiceWake>(*m_wakeMicrophone)),
      m_output(std::make_unique<OnDemandSpeechOutput>(platform.pulse, "Kes")),
      m_player(std::make_unique<SpeechPlayer>(platform.wsBaseURL, *m_output)),
      m_synthesizer(std::make_unique<EspeakSpeechSynthesizer>(
          platform.processes, *m_output, AppPaths::temporary() + QStringLiteral("/voice"))),
      m_systemVoice(std::make_unique<SystemVoice>(*m_synthesizer)),
      m_projectFiles(std::make_unique<InotifyFileWatch>()),
      m_sessionLogFiles(std::make_unique<InotifyFileWatch>()), m_ocrModule(QStringLiteral("kestro-ocr")),
      m_recognizer(std::make_unique<OnDemandTextRecognizer>(m_ocrModule)),
      m_screenReader(
          std::make_unique<ScreenReader>(platform.screens, *m_recognizer, platform.readsOtherWindows)),
      m_context(
          std::make_unique<ContextEngine>(ContextEngine::Services{.windows = platform.activeWindow,
                                                                  .accessibility = platform.accessibility,
                                                                  .processes = platform.processTable,
                                                                  .files = *m_projectFiles,
                                                                  .children = platform.processes,
                                                                  .screen = *m_screenReader,
                                                                  .frames = platform.windowFrames})),
      m_agentSessions(std::make_unique<AgentSessionWatcher>(*m_sessionLogFiles)),
      m_activeWindow(platform.activeWindow), m_agentSender(platform.agentSender),
      m_agentTerminalSend(platform.agentTerminalSend)
{
    m_actions = std::make_unique<ActionAdapters>(platform.processes, platform.urlOpener,
                                                 DesktopEntryIndex::standardApplicationFolders(),
                                                 AppPaths::temporary() + QStringLiteral("/voice"));
    m_assistant = std::make_unique<AssistantClient>(
        platform.wsBaseURL, token,
        [language] { return conversationLanguage(language ? language() : QString()); },
        ActionAdapters::supported() + (platform.actuator ? UIActuator::supported() : QStringList()),
        AssistantClient::Options{});
    m_hotkey = std::make_unique<VoiceLayerHotkey>(platform.keyEvents, &monotonicMs);
    m_agentSettings = std::make_unique<KesBrainSettings>(platform.defaults);
    m_agents = std::make_unique<KesAgent>(*m_agentSettings);
    registerClaudeDriver(*m_agents, *m_agentSettings, platform.processes);
    registerGrokDriver(*m_agents, *m_agentSettings, platform.processes);

    VoiceLayerController::Collaborators c;
    c.recorder = m_recorder.get();
    c.wake = m_wake.get();
    c.player = m_player.get();
    c.systemVoice = m_systemVoice.get();
    c.assistant = m_assistant.get();
    c.actions = m_actions.get();
    c.token = std::move(token);
    c.language = std::move(language);
    const KesAgent* agents = m_agents.get();
    // A change of the agent's role makes a new agent.
    c.localAgent = [agents]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
        const auto kind = agents->current();
        if (!kind)
            return std::nullopt;
        const bool orchestrator = agents->orchestratorAvailable();
        const AgentRole role = orchestrator ? AgentRole::orchestrator : AgentRole::solo;
        // Grok's one-prompt mode is a brain of its own: switching it makes a new agent.
        const bool commandLine = *kind == KesBrainKind::grok && agents->settings().grokCommandLine();
        return VoiceLayerController::LocalAgentChoice{
            KesBrainKinds::rawValue(*kind) + QLatin1Char('/') + agentRoleName(role) +
                (commandLine ? QStringLiteral("/cli") : QString()),
            [agents, kind = *kind, role] { return agents->make(kind, role); }, orchestrator, *kind};
    };
    m_tasks = std::make_unique<KesTaskManager>(
        [agents](KesBrainKind kind) { return agents->make(kind, AgentRole::executor); });
    c.tasks = m_tasks.get();
    c.actuator = platform.actuator;
    c.keys = m_hotkey.get();
    c.activeWindow = &platform.activeWindow;
    c.context = m_context.get();
    c.agentSessions = m_agentSessions.get();
    c.agentSender = platform.agentSender;
    c.cleanScratch = [] { ClaudeLaunchMaker::standard().cleanScratch(); };
    if (platform.agentSender && platform.desktopEntries) {
        m_agentHosts = std::make_unique<DesktopAgentHosts>(*platform.agentSender, *platform.desktopEntries);
        m_liveSessions = std::make_unique<LiveAgentSessions>(
            *m_agentHosts, [] { return AppPaths::applicationSupportKestro(); },
            [] { return QDateTime::currentDateTimeUtc(); });
        // The sessions followed through their logs count while the voice layer runs the watcher.
        m_liveSessions->setLogSessions(m_agentSessions.get());
        QObject::connect(m_agentSessions.get(), &AgentSessionWatcher::sessionsChanged, m_liveSessions.get(),
                         &LiveAgentSessions::logsChanged);
        c.liveSessions = m_liveSessions.get();
    }
    m_controller = std::make_unique<VoiceLayerController>(std::move(c));

    VoiceLayerController* controller = m_controller.get();
    QObject::connect(m_hotkey.get(), &VoiceLayerHotkey::toggled, controller, &VoiceLayerController::toggle);
    // A shortcut that could not be installed is tried again when the companion is switched on
    // another way (the tray, the settings).
    QObject::connect(controller, &VoiceLayerController::activeChanged, m_hotkey.get(),
                     [hotkey = m_hotkey.get()](bool active) {
                         if (active)
                             hotkey->tryAgain();
                     });
    m_shortcutConsumer = std::make_unique<ShortcutConsumer>();
    QCoreApplication::instance()->installEventFilter(m_shortcutConsumer.get());

    m_signIn = std::make_unique<TerminalSignIn>(platform.processes,
                                                AppPaths::temporary() + QStringLiteral("/signin"),
                                                QProcessEnvironment::systemEnvironment());
    KesBrainSettings* settings = m_agentSettings.get();
    TerminalSignIn* signIn = m_signIn.get();
    ChildProcessLauncher* processes = &platform.processes;
    UrlOpener* opener = &platform.urlOpener;
    const QString apiBase = platform.apiBaseURL;
    QPointer<AppCoordinator> owner(&coordinator);
    m_link = std::make_unique<VoiceLayerLink>(VoiceLayerLink::Parts{
        *m_controller, coordinator.stateController().model(), coordinator.overlayController(),
        *m_agentSettings, *m_agents, platform.notifications,
        [settings, signIn, processes, opener, apiBase] {
            return std::make_unique<KesBrainPicker>(
                *settings, KesBrainPicker::Desktop{*processes, *signIn, *opener, apiBase});
        },
        [owner](bool active) {
            if (owner) {
                owner->setVoiceLayerActive(active);
            }
        }});
}

VoiceLayerAssembly::~VoiceLayerAssembly()
{
    if (m_toolServer) {
        m_toolServer->stop();
    }
}

void VoiceLayerAssembly::startTerminalTool(const AgentTools& tools)
{
    if (m_toolServer || !m_agentSender) {
        return;
    }
    if (!m_liveSessions) {
        return;
    }
    m_desktopTools =
        std::make_unique<AccessibleDesktopTools>(tools.accessibility, m_activeWindow, *m_agentSender);
    AgentToolWork::Parts parts{
        *m_liveSessions, *m_desktopTools, [] { return QDateTime::currentDateTimeUtc(); },
        [](std::chrono::milliseconds pause) { return pauseFor(pause); }, ToolWatchTiming{}};
    m_toolWork = std::make_unique<AgentToolWork>(std::move(parts));
    m_toolWork->setSender(m_agentTerminalSend);
    QObject::connect(m_toolWork.get(), &AgentToolWork::announcement, m_controller.get(),
                     &VoiceLayerController::announce);
    // The controller links the background tasks and its local agent's session notices.
    m_controller->setTerminalTool(m_toolWork.get());
    m_toolServer = std::make_unique<TerminalToolServer>(*m_toolWork);
    m_toolServer->start();
    // An update of the application brings a new client program: the hooks run the fresh copy.
    AgentHooksSetup::refreshScriptIfInstalled(AgentHooksInstaller::standard());
    TerminalToolServer* server = m_toolServer.get();
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, server,
                     [server] { server->stop(); });
}
