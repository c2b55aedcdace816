#include "App/KestroApp.h"

#include "App/ActingAssembly.h"
#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "App/ContentRootPlatform.h"
#include "App/DesktopAssembly.h"
#include "App/FirstWindowExit.h"
#include "App/KestroContentRoot.h"
#include "App/KestroRootScenes.h"
#include "App/MeetingDesktop.h"
#include "App/MicrophoneAssembly.h"
#include "App/OwnFilesLog.h"
#include "App/OwnIdentity.h"
#include "App/RootWindow.h"
#include "App/ServerConnection.h"
#include "App/VoiceLayerAssembly.h"
#include "Core/AppEnvironment.h"
#include "Core/Base/LogCategory.h"
#include "Core/FeatureAvailability.h"
#include "Core/NotificationCenter.h"
#include "Features/Onboarding/OnboardingChecksSteps.h"
#include "Features/Settings/InterfaceLocale.h"
#include "Features/Settings/SettingsKesTab.h"
#include "Platform/AppPaths.h"
#include "Platform/CachedSecretStore.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Linux/DBusDesktopNotifier.h"
#include "Platform/Linux/DBusFileRevealer.h"
#include "Platform/Linux/DBusInstanceChannel.h"
#include "Platform/Linux/DesktopUrlOpener.h"
#include "Platform/Linux/KeychainSecretStore.h"
#include "Platform/PlatformModule.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/X11/X11Connection.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/TokenStorage.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"
#include "Services/CodingAgents/Drivers/Claude/ClaudeDriver.h"
#include "Services/CodingAgents/Programs/LoginEnvironment.h"
#include "Services/Network/RestClient.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/System/DictationPermissions.h"
#include "Services/UIActuation/UIActuator.h"
#include "Shared/Styles/Controls/DSControlStyle.h"

#include <QApplication>
#include <QDBusConnection>
#include <QNetworkAccessManager>
#include <QTimer>

#include <chrono>

KESTRO_LOGGING_CATEGORY(lcKestroApp, "App")

namespace {

// How long the window waits for the stored session before it comes up anyway.
constexpr int kSessionWaitMs = 1500;
// How long the work that waits for the first window waits for its first expose: a window the window
// manager keeps off screen (another workspace, minimised by a rule) still gets its tray item.
constexpr std::chrono::milliseconds kFirstExposeWait{2000};

std::unique_ptr<X11Connection> openedAhead()
{
    auto connection = std::make_unique<X11Connection>();
    connection->openAhead();
    return connection;
}

} // namespace

KestroApp::KestroApp()
    : m_x11(openedAhead()), m_defaults(std::make_unique<UserDefaults>(UserDefaults::standardFilePath())),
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

UIActuator& KestroApp::uiActuator()
{
    return m_acting->uiActuator();
}

QStringList KestroApp::urlsFromArguments(const QStringList& arguments)
{
    QStringList urls;
    for (const QString& argument : arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative()) {
            urls.append(argument);
        }
    }
    return urls;
}

int KestroApp::run(const QStringList& urls)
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
        return m_delegate->exitCode();
    }
    m_delegate->didFinishLaunching();
    if (m_acting) {
        m_acting->installDebugHooks(m_content ? m_content->voiceLayer() : nullptr);
    }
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
    // A token the API refuses goes to the account service, which renews it or ends the session.
    m_server = std::make_unique<ServerConnection>([this](const QString& token) {
        if (m_content) {
            m_content->auth().accessTokenRefused(token);
        }
    });
    m_desktop =
        std::make_unique<DesktopAssembly>(std::move(m_x11), *m_defaults, *m_desktopEntries, *m_pulseModule);
    m_acting = std::make_unique<ActingAssembly>(*m_desktop, *m_defaults, *m_processes);
    m_microphones = std::make_unique<MicrophoneAssembly>(*m_pulseModule);
    m_appStyles = std::make_unique<AppStyleIndex>(m_server->rest());
    m_meetings = std::make_unique<MeetingDesktop>(
        MeetingDesktop::Parts{m_desktop->screens(), m_desktop->screenPicker(), *m_desktopNotifier, *m_router,
                              *m_pulseModule, m_server->storage(), AppEnvironment::wsBaseURL()});
}

void KestroApp::buildContent()
{
    const CoordinatorPlatform desktop =
        m_desktop->coordinatorPlatform({*m_defaults, *m_urlOpener, m_server->network(), m_server->rest(),
                                        *m_desktopEntries, m_acting->clipboardTurns(), *m_appStyles,
                                        [delegate = m_delegate.get()] { delegate->openMainWindow(); }});
    const ContentRootPlatform platform = m_desktop->contentRootPlatform(
        desktop, {*m_notifications, *m_secrets, *m_desktopNotifier, m_microphones->dictation(),
                  *m_pulseModule, *m_delegate, *m_processes, &m_acting->uiActuator(),
                  &m_acting->agentSender(), &m_acting->agentTerminalSend()});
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
                              m_server->network(),
                              *m_notifications,
                              m_server->status(),
                              m_server->rest(),
                              AppEnvironment::authIssuerURL(),
                              m_desktop->permissions(),
                              *m_appStyles,
                              *m_desktopEntries,
                              &m_meetings->platform(),
                              &m_meetings->audio(),
                              &m_meetings->videos()};
    platform.onboardingSteps = &m_microphones->onboardingSteps();
    platform.shortcutBinding = m_desktop->shortcutBinding();
    platform.meetingComposer = &m_meetings->composer();
    platform.agentTab = [this] {
        return new SettingsKesTab(AgentTabDesktop{*m_agentSettings, *m_notifications, *m_urlOpener,
                                                  m_desktop->clipboard(), *m_fileRevealer,
                                                  AppEnvironment::apiBaseURL(), KesMemory::standard()});
    };
    // The style sheet of scroll bars and menus takes every widget through Qt's style sheet style.
    // The sign-in screen shows neither, so its first picture is drawn without it, and it comes once
    // that window is on screen; the other screens show scroll bars and have it from their start.
    if (KestroRootScenes::contentFor(KestroContentRoot::isPreviewHost(), m_content->auth().isAuthenticated(),
                                     m_content->settings().currentScreen()) !=
        KestroRootScenes::Content::SignIn) {
        DSControlStyle::install();
    }
    m_scenes = std::make_unique<KestroRootScenes>(*m_content, *m_window, *m_delegate, platform);
    m_window->show();
    exitOnceExposedIfAsked(*m_window);
    // The update check, the user's login shell and the coding agents' agent-desktop reference run child
    // processes, Qt's network information backend loads a plugin and asks NetworkManager, and following
    // suspend connects to the system bus: the first window waits for none of them. Coding agents installed
    // where only the shell's start-up files put them on the PATH (nvm, a per-user npm prefix) are found once
    // the login environment has been read. The desktop portal's keyboard starts then too, so the dialog in
    // which the desktop asks the user for it at the first start opens above the window, not behind it.
    // The windows' icon and the tray item come then as well. A window not exposed soon after its show
    // starts them anyway: until then there would be no tray item and no shortcut.
    QPointer<KestroContentRoot> content(m_content.get());
    onceExposed(*m_window, kFirstExposeWait, [this, content] {
        OwnIdentity::applyIcon();
        DSControlStyle::install();
        QCoro::connect(LoginEnvironment::load(*m_processes), this, [] {});
        prepareAgentDesktopReference(*m_processes);
        m_meetings->followSleep();
        m_desktop->startAfterFirstWindow(*m_window, content ? &content->settings() : nullptr);
        if (content) {
            content->startAfterFirstWindow();
        }
    });
}
