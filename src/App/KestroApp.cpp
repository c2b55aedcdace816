#include "App/KestroApp.h"

#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "App/ContentRootPlatform.h"
#include "App/DesktopAssembly.h"
#include "App/FirstWindowExit.h"
#include "App/KestroContentRoot.h"
#include "App/KestroRootScenes.h"
#include "App/MeetingDesktop.h"
#include "App/OwnFilesLog.h"
#include "App/RootWindow.h"
#include "App/VoiceLayerAssembly.h"
#include "Core/AppEnvironment.h"
#include "Core/Base/LogCategory.h"
#include "Core/FeatureAvailability.h"
#include "Core/NotificationCenter.h"
#include "Features/Onboarding/OnboardingChecksSteps.h"
#include "Features/ScriptConfirmation/ScriptConfirmationDialog.h"
#include "Features/Settings/InterfaceLocale.h"
#include "Features/Settings/SettingsKesTab.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/AppPaths.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Platform/CachedSecretStore.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Linux/DBusDesktopNotifier.h"
#include "Platform/Linux/DBusFileRevealer.h"
#include "Platform/Linux/DBusInstanceChannel.h"
#include "Platform/Linux/DesktopUrlOpener.h"
#include "Platform/Linux/KeychainSecretStore.h"
#include "Platform/Modules/OnDemand.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/TokenStorage.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"
#include "Services/CodingAgents/Drivers/Claude/ClaudeDriver.h"
#include "Services/CodingAgents/Programs/LoginEnvironment.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/CodingAgents/Typing/AgentTerminalSend.h"
#include "Services/ContextEngine/SecretMasker.h"
#include "Services/DesktopTool/AgentDesktopBackend.h"
#include "Services/DesktopTool/ComputerControlDebug.h"
#include "Services/DesktopTool/DesktopToolRunner.h"
#include "Services/Network/RestClient.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Paste/ClipboardTurns.h"
#include "Services/System/DictationPermissions.h"
#include "Services/UIActuation/UIActuator.h"
#include "Services/VoiceLayer/VoiceLayerController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QNetworkAccessManager>
#include <QTimer>

KESTRO_LOGGING_CATEGORY(lcKestroApp, "App")

namespace {

// How long the window waits for the stored session before it comes up anyway.
constexpr int kSessionWaitMs = 1500;

} // namespace

KestroApp::KestroApp()
    : m_defaults(std::make_unique<UserDefaults>(UserDefaults::standardFilePath())),
      m_notifications(std::make_unique<NotificationCenter>()),
      m_router(std::make_unique<AppURLRouter>(*m_notifications)),
      m_instanceChannel(std::make_unique<DBusInstanceChannel>()),
      m_keychain(std::make_unique<KeychainSecretStore>()),
      m_secrets(std::make_unique<CachedSecretStore>(*m_keychain)),
      m_processes(std::make_unique<LinuxChildProcessLauncher>()),
      m_urlOpener(std::make_unique<DesktopUrlOpener>(*m_processes)),
      m_desktopNotifier(std::make_unique<DBusDesktopNotifier>()),
      m_delegate(std::make_unique<AppDelegate>(*m_instanceChannel, *m_router, *m_defaults,
                                               AppEnvironment::oauthRedirectScheme())),
      m_agentSettings(std::make_unique<KesBrainSettings>(*m_defaults)),
      m_fileRevealer(std::make_unique<DBusFileRevealer>(*m_urlOpener)),
      m_pulseModule(std::make_unique<PlatformModule>(QStringLiteral("kestro-pulse")))
{}

KestroApp::~KestroApp() = default;

QList<QUrl> KestroApp::urlsFromArguments(const QStringList& arguments)
{
    QList<QUrl> urls;
    for (const QString& argument : arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative()) {
            urls.append(url);
        }
    }
    return urls;
}

int KestroApp::run(const QList<QUrl>& urls)
{
    m_delegate->willFinishLaunching();
    if (!m_delegate->isDuplicate()) {
        // The stored session decides the first window: its secrets are read on the secret store's
        // own thread while the desktop services and the content are built. A profile that never
        // kept one leaves the secret store alone until the sign-in saves it.
        if (TokenStorage::mayHoldSession(*m_defaults)) {
            QCoro::connect(m_secrets->preload(TokenStorage::storedSecretNames()), this, [] {});
        }
        logOwnFiles();
        buildDesktop();
        buildContent();
    }
    if (!m_delegate->open(urls)) {
        return 0;
    }
    m_delegate->didFinishLaunching();
    installDebugHooks();
    if (m_desktop) {
        m_desktop->noticeNativeOverlays(*m_desktopNotifier);
    }
    m_launched = true;
    showContentOnceReady();
    return QApplication::exec();
}

// The desktop services of a first instance: key events, the active window, synthetic input and
// accessibility over X11, the microphone over PulseAudio, the tray, and the checks of what the
// session allows dictation.
void KestroApp::buildDesktop()
{
    // The installed applications are read on a thread of their own while the rest is built; the
    // first question asked of the index (the application in front, at the tracker's start) waits
    // for that reading to end.
    m_desktopEntries = std::make_unique<DesktopEntryIndex>(DesktopEntryIndex::loadInBackground());
    m_network = std::make_unique<QNetworkAccessManager>();
    m_storage = std::make_unique<StorageTransfer>();
    // A token the API refuses goes to the account service, which renews it or ends the session.
    m_rest = std::make_unique<RestClient>(*m_network, AppEnvironment::apiBaseURL(), m_storage.get(),
                                          [this](const QString& token) {
                                              if (m_content) {
                                                  m_content->auth().accessTokenRefused(token);
                                              }
                                          });
    m_serverStatus = ServerStatusMonitor::watchingTheSystem(*m_rest);
    m_desktop = std::make_unique<DesktopAssembly>(*m_defaults, *m_desktopEntries);
    // The UI actuator's tree lines, window titles and menu labels leave with their secrets masked.
    m_uiActuator = std::make_unique<UIActuator>(m_desktop->accessibility(), m_desktop->desktopInput(),
                                                &SecretMasker::mask, QCoreApplication::applicationPid(),
                                                UIActuator::Timing{});
    // The desktop tool observes and acts first while its preference is on and it is installed;
    // without it everything goes over the accessibility bus as before.
    m_desktopToolRunner = std::make_unique<DesktopToolRunner>(
        *m_processes, *m_defaults, DesktopToolRunner::standardProgram(), DesktopToolRunner::Options{});
    m_desktopTool = std::make_unique<AgentDesktopBackend>(
        *m_desktopToolRunner, &SecretMasker::mask, AppPaths::temporary() + QStringLiteral("/desktop-tool"),
        AppPaths::applicationSupportKestro() + QStringLiteral("/observe"), AgentDesktopBackend::Options{});
    m_uiActuator->setOutsideTool(m_desktopTool.get());
    m_debugHooks = std::make_unique<ComputerControlDebug>(
        *m_defaults, *m_uiActuator, m_desktop->desktopInput(),
        AppPaths::applicationSupportKestro() + QStringLiteral("/observe"), QDBusConnection::sessionBus(),
        FeatureAvailability::developmentBuild);
    buildAgentSending();
    m_scriptConfirmation = std::make_unique<ScriptConfirmationDialog>();
    m_microphone = std::make_unique<OnDemandAudioInputDevice>(
        *m_pulseModule, PulseAudioInputDevice::kDefaultSource, "Dictation");
    m_audioSources = std::make_unique<OnDemandAudioSourceCatalog>(*m_pulseModule);
    m_onboardingSteps = std::make_unique<OnboardingChecksSteps>(
        *m_audioSources, [pulse = m_pulseModule.get()](const QByteArray& sourceName) {
            return std::make_unique<OnDemandAudioInputDevice>(
                *pulse, sourceName.isEmpty() ? QByteArray(PulseAudioInputDevice::kDefaultSource) : sourceName,
                "Microphone check");
        });
    m_appStyles = std::make_unique<AppStyleIndex>(*m_rest);
    m_accessibilityBus = std::make_unique<AtSpiAccessibilityBus>();
    m_microphoneProbe = std::make_unique<OnDemandMicrophoneProbe>(*m_pulseModule);
    m_permissions = std::make_unique<DictationPermissions>(*m_microphoneProbe, m_desktop->sessionProbe(),
                                                           *m_accessibilityBus);
    m_meetings = std::make_unique<MeetingDesktop>(
        MeetingDesktop::Parts{m_desktop->screens(), m_desktop->screenPicker(), *m_desktopNotifier, *m_router,
                              *m_pulseModule, *m_storage, AppEnvironment::wsBaseURL()});
}

// Every synthetic paste takes its turn, the dictation's and the texts typed into the coding agents'
// terminals (found through the process table, their windows brought forward through EWMH, the
// focus inside an editor checked over the accessibility bus).
void KestroApp::buildAgentSending()
{
    m_clipboardTurns = std::make_unique<ClipboardTurns>();
    const AgentSender::Platform sending{m_desktop->processTable(), m_desktop->desktopInput(),
                                        m_desktop->clipboard(),    m_desktop->pasteKeystrokes(),
                                        *m_clipboardTurns,         QCoreApplication::applicationPid()};
    m_agentSender = std::make_unique<AgentSender>(sending, AgentSender::Timing{});
    m_agentTerminalSend = std::make_unique<AgentTerminalSend>(*m_agentSender, m_desktop->accessibility(),
                                                              AgentTerminalSend::Timing{});
}

// The developer's hooks, when this build and the preference allow them; a say request goes
// through the voice layer while there is one.
void KestroApp::installDebugHooks()
{
    if (!m_debugHooks || !m_debugHooks->install()) {
        return;
    }
    VoiceLayerAssembly* voice = m_content ? m_content->voiceLayer() : nullptr;
    if (!voice) {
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

void KestroApp::buildContent()
{
    const CoordinatorPlatform desktop = m_desktop->coordinatorPlatform(
        {*m_defaults, *m_urlOpener, *m_network, *m_rest, *m_desktopEntries, *m_clipboardTurns,
         *m_scriptConfirmation, *m_appStyles, [delegate = m_delegate.get()] { delegate->openMainWindow(); }});
    const ContentRootPlatform platform = m_desktop->contentRootPlatform(
        desktop,
        {*m_notifications, *m_secrets, *m_desktopNotifier, *m_microphone, *m_pulseModule, *m_delegate,
         *m_processes, m_uiActuator.get(), m_agentSender.get(), m_agentTerminalSend.get()});
    m_content = std::make_unique<KestroContentRoot>(platform);
    m_desktop->followPreferences(m_content->settings());
    // The interface language is in place before the first window is built.
    m_interfaceLocale =
        std::make_unique<InterfaceLocale>(m_content->settings(), &InterfaceLocale::desktopLocale);
    m_window = std::make_unique<RootWindow>();
    connect(m_window.get(), &RootWindow::quitRequested, qApp, &QApplication::quit);
    // The window's own X window (its properties, its icon drawn for the window manager) is made while
    // the Secret Service is still being asked; what it shows comes once the answer is there.
    m_window->winId();
    QCoro::connect(m_content->auth().restoreSession(), this, [this] {
        m_sessionRestored = true;
        showContentOnceReady();
    });
    // A Secret Service that asks the person first (a new wallet's wizard) may take a minute: the
    // window does not wait for it, and a session it answers with later switches to the main view.
    QTimer::singleShot(kSessionWaitMs, this, [this] {
        m_sessionWaitOver = true;
        if (!m_sessionRestored) {
            qCInfo(lcKestroApp) << "The Secret Service has not answered yet: the window comes first";
        }
        showContentOnceReady();
    });
}

// The window's content depends on whether a session is stored, which the Secret Service answers
// asynchronously: the window comes up once it has, so a signed-in user never sees the sign-in
// screen pass by.
void KestroApp::showContentOnceReady()
{
    if (!m_launched || (!m_sessionRestored && !m_sessionWaitOver) || m_scenes) {
        return;
    }
    MainViewPlatform platform{m_desktop->clipboard(),
                              *m_urlOpener,
                              *m_network,
                              *m_notifications,
                              *m_serverStatus,
                              *m_rest,
                              AppEnvironment::authIssuerURL(),
                              *m_permissions,
                              *m_appStyles,
                              *m_desktopEntries,
                              &m_meetings->platform(),
                              &m_meetings->audio(),
                              &m_meetings->videos()};
    platform.onboardingSteps = m_onboardingSteps.get();
    platform.shortcutBinding = m_desktop->shortcutBinding();
    platform.meetingComposer = &m_meetings->composer();
    platform.agentTab = [this] {
        return new SettingsKesTab(AgentTabDesktop{*m_agentSettings, *m_notifications, *m_urlOpener,
                                                  m_desktop->clipboard(), *m_fileRevealer,
                                                  AppEnvironment::apiBaseURL(), KesMemory::standard()});
    };
    m_scenes = std::make_unique<KestroRootScenes>(*m_content, *m_window, *m_delegate, platform);
    m_window->show();
    exitOnceExposedIfAsked(*m_window);
    // The update check, the user's login shell and the coding agents' agent-desktop reference run child
    // processes, Qt's network information backend loads a plugin and asks NetworkManager, and following
    // suspend connects to the system bus: the first window waits for none of them. Coding agents installed
    // where only the shell's start-up files put them on the PATH (nvm, a per-user npm prefix) are found once
    // the login environment has been read. The desktop portal's keyboard starts then too, so the dialog in
    // which the desktop asks the user for it at the first start opens above the window, not behind it.
    QPointer<KestroContentRoot> content(m_content.get());
    onceExposed(*m_window, [this, content] {
        QCoro::connect(LoginEnvironment::load(*m_processes), this, [] {});
        prepareAgentDesktopReference(*m_processes);
        m_meetings->followSleep();
        m_desktop->startAfterFirstWindow(*m_window, content ? &content->settings() : nullptr);
        if (content) {
            content->startAfterFirstWindow();
        }
    });
}
