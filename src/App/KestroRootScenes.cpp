#include "App/KestroRootScenes.h"

#include "App/AppCoordinator.h"
#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "App/ApplicationFilePicker.h"
#include "App/KestroContentRoot.h"
#include "App/MeetingExportBindings.h"
#include "App/MeetingPlatform.h"
#include "App/MeetingStoreAssembly.h"
#include "App/MyStyleStoresFactory.h"
#include "App/PreviewHostRootView.h"
#include "App/RootWindow.h"
#include "App/SettingsOnboardingKeys.h"
#include "Composition/MainWindow/MainWindowScreenSet.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "Core/LogFile.h"
#include "Core/NotificationCenter.h"
#include "Features/Auth/AuthView.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/MainWindowView.h"
#include "Features/MeetingChat/MeetingChatDock.h"
#include "Features/MeetingPlayback/MeetingPlayerHost.h"
#include "Features/MeetingShare/MeetingShareView.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "Features/Onboarding/OnboardingContainerView.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Platform/AppPaths.h"
#include "Platform/Clipboard.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/SystemFacts.h"
#include "Services/Auth/AuthService.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/TranscriptionStore.h"
#include "Services/Support/SupportTicketsAPIClient.h"
#include "Services/System/LaunchAtLoginService.h"
#include "Services/Usage/UsageService.h"
#include "Shared/Components/System/MainWindowSizeConstraint.h"

#include "Core/Base/LogCategory.h"

#include <QEvent>

KESTRO_LOGGING_CATEGORY(lcRootScenes, "RootScenes")

namespace {

const char* nameOf(KestroRootScenes::Content content)
{
    switch (content) {
    case KestroRootScenes::Content::PreviewHost:
        return "preview host";
    case KestroRootScenes::Content::SignIn:
        return "sign-in";
    case KestroRootScenes::Content::Setup:
        return "setup";
    case KestroRootScenes::Content::Main:
        return "main";
    }
    return "?";
}

} // namespace

KestroRootScenes::KestroRootScenes(KestroContentRoot& root, RootWindow& window, AppDelegate& delegate,
                                   MainViewPlatform platform, QObject* parent)
    : QObject(parent), m_root(root), m_window(&window), m_delegate(delegate), m_platform(platform),
      m_onboardingKeys(std::make_unique<SettingsOnboardingKeys>(root.settings()))
{
    connect(&root, &KestroContentRoot::changed, this, &KestroRootScenes::evaluate);
    connect(&window, &RootWindow::shown, this, &KestroRootScenes::contentAppeared);
    connect(&window, &RootWindow::hidden, this, &KestroRootScenes::contentDisappeared);
    window.installEventFilter(this);
    evaluate();
}

KestroRootScenes::~KestroRootScenes() = default;

KestroRootScenes::Content KestroRootScenes::contentFor(bool previewHost, bool signedIn, AppScreen screen)
{
    if (previewHost) {
        return Content::PreviewHost;
    }
    if (!signedIn) {
        return Content::SignIn;
    }
    return screen == AppScreen::setup ? Content::Setup : Content::Main;
}

void KestroRootScenes::evaluate()
{
    if (!m_window) {
        return;
    }
    // Runs on every change of the forwarded services: only a new locale is handed down to the
    // widgets. It is the interface's (InterfaceLocale's default), which for "system" is the
    // desktop's language as gettext reads it: dates read "Сегодня, 19 дек." with LANGUAGE=ru on a
    // machine whose own locale is C.
    if (const QLocale locale; locale != m_window->locale()) {
        m_window->setLocale(locale);
    }
    const Content content = contentFor(KestroContentRoot::isPreviewHost(), m_root.auth().isAuthenticated(),
                                       m_root.settings().currentScreen());
    if (m_hasContent && content == m_content) {
        return;
    }
    const bool visible = m_window->isVisible();
    if (visible && m_hasContent) {
        contentDisappeared();
    }
    if (m_content == Content::Main) {
        retireMainSession();
    }
    m_content = content;
    m_hasContent = true;
    qCInfo(lcRootScenes) << "showing the" << nameOf(content) << "screen";
    // The minimum goes with the screen that was left, before the next screen sizes the window.
    delete m_sizeConstraint;
    m_window->setScreen(buildScreen(content));
    if (content == Content::Main) {
        constrainMainWindow();
    }
    if (visible) {
        contentAppeared();
    }
}

// The sign-in and setup screens put their texts together when they are built: a new interface
// language builds them again. The main view rebuilds its own screen and keeps its state.
bool KestroRootScenes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::LanguageChange && m_hasContent &&
        (m_content == Content::SignIn || m_content == Content::Setup)) {
        qCInfo(lcRootScenes) << "new interface language: building the" << nameOf(m_content) << "screen again";
        m_window->setScreen(buildScreen(m_content));
    }
    return QObject::eventFilter(watched, event);
}

QWidget* KestroRootScenes::buildScreen(Content content)
{
    switch (content) {
    case Content::PreviewHost:
        return new PreviewHostRootView();
    case Content::SignIn:
        return new AuthView(m_root.authScreen(), m_platform.urlOpener, m_platform.rest.baseURL());
    case Content::Setup:
        return buildSetupWizard();
    case Content::Main:
        return buildMainView();
    }
    return nullptr;
}

// The first-run wizard. Its trials dictate through the coordinator, which is attached first so the
// bridge follows the recording service; completing it stores the setup as complete (with the key
// chosen in it) and arms the push-to-talk key.
QWidget* KestroRootScenes::buildSetupWizard()
{
    AppCoordinator& coordinator = m_root.coordinator();
    coordinator.attach(m_root.settings(), m_root.speech(), m_root.auth(), &m_root.store());
    QPointer<KestroContentRoot> root(&m_root);
    OnboardingContainerView::Collaborators collaborators{*m_onboardingKeys,
                                                         m_platform.permissions,
                                                         m_platform.onboardingSteps,
                                                         coordinator.makeOnboardingDictation(),
                                                         [root] {
                                                             if (root) {
                                                                 root->settings().completeSetup();
                                                                 root->coordinator().startHotkeyIfNeeded();
                                                             }
                                                         },
                                                         m_platform.shortcutBinding};
    return new OnboardingContainerView(std::move(collaborators));
}

// The support service's client over the signed-in account: its token, its name for the user's own
// messages, and the diagnostics of this launch from the application's log.
std::unique_ptr<SupportTicketsProviding> KestroRootScenes::makeSupportClient()
{
    AuthService* auth = &m_root.auth();
    AccessTokenProvider token = [auth] { return auth->validAccessToken(); };
    SupportTicketsAPIClient::NameProvider name = [auth] { return currentName(auth->userName()); };
    SupportDiagnostics diagnostics(LogFile::folder(), AppPaths::temporary() + QStringLiteral("/support"),
                                   SystemFacts::processStarted().value_or(QDateTime()));
    return std::make_unique<SupportTicketsAPIClient>(m_platform.rest, std::move(token), std::move(name),
                                                     std::move(diagnostics));
}

QCoro::Task<std::optional<QString>> KestroRootScenes::currentName(std::optional<QString> name)
{
    co_return name;
}

// The main view and its session: the stores of its screens, made anew for every signed-in view.
QWidget* KestroRootScenes::buildMainView()
{
    // A shared meeting's link that came before this view (before the window, or during sign-in)
    // still waits in the router; the meeting store made below takes it and requests the meeting,
    // which the meetings tab opens, so the view comes up on that tab.
    if (m_platform.meeting && m_platform.meeting->router.pendingSharedToken()) {
        qCInfo(lcRootScenes) << "a shared meeting waits: the main view opens on the meetings tab";
        m_root.nav().setSelectedTab(NavTab::secretary);
    }
    AuthService& auth = m_root.auth();
    m_session = new MainWindowSession(auth, auth, m_root.usage(), m_root.modelContainer(), m_platform.rest,
                                      m_platform.authIssuerURL, makeSupportClient(), this);
    m_session->setMyStyle(MyStyleStoresFactory::make(auth, m_platform.rest, m_root.modelContainer(),
                                                     m_platform.appStyles, m_platform.desktopEntries));
    installStartMeeting();
    installMeetingStore();
    installMeetingPlayer();
    installMeetingChat();
    installMeetingExports();
    installMeetingShare();
    auto screens = std::make_unique<MainWindowScreenSet>(*m_session, m_root.store(), settingsSheetContext(),
                                                         m_platform.clipboard, m_platform.urlOpener);
    auto* view = new MainWindowView(m_root.nav(), std::move(screens), m_platform.serverStatus);
    observeSharedMeetings(view);
    return view;
}

// The settings sheet's desktop: the installed applications are read from the .desktop files afresh
// at every scan, so an application installed since shows up.
SettingsSheetContext KestroRootScenes::settingsSheetContext()
{
    QPointer<KestroContentRoot> root(&m_root);
    UrlOpener* opener = &m_platform.urlOpener;
    return SettingsSheetContext{
        m_root.settings(),
        m_root.updateChecker(),
        m_platform.permissions,
        QCoreApplication::applicationVersion(),
        [root, opener] {
            if (root) {
                root->launchAtLogin().openSystemSettings(*opener);
            }
        },
        [] { return BubbleAppsRegistry::resolveInstalled(DesktopEntryIndex::load()); },
        &ApplicationFilePicker::pick,
        m_platform.agentTab,
        m_platform.shortcutBinding,
    };
}

// While the main view is in the window, a shared meeting link selects the secretary tab and brings
// the main window forward; the meeting itself is the meeting store's to add.
void KestroRootScenes::observeSharedMeetings(QWidget* mainView)
{
    QPointer<AppNavigationViewModel> nav(&m_root.nav());
    QPointer<RootWindow> window = m_window;
    m_platform.notifications.addObserver(QLatin1String(NotificationCenter::openSharedMeeting), mainView,
                                         [nav, window](const NotificationCenter::Notification&) {
                                             if (nav) {
                                                 nav->setSelectedTab(NavTab::secretary);
                                             }
                                             if (window) {
                                                 window->bringToFront();
                                             }
                                         });
}

// The overlay's start-meeting control starts a meeting through the session's meeting store; while
// there is none (no store yet, or signed out) it brings up the secretary tab, which says so.
void KestroRootScenes::installStartMeeting()
{
    MeetingIndicator& indicator = m_root.coordinator().meetingIndicator();
    QPointer<MainWindowSession> session = m_session;
    QPointer<MeetingIndicator> meeting(&indicator);
    disconnect(m_startMeeting);
    m_startMeeting = connect(&indicator, &MeetingIndicator::meetingRequested, this, [session, meeting] {
        if (session && session->canStartMeeting()) {
            session->startMeeting();
            return;
        }
        qCInfo(lcRootScenes) << "no meeting store: showing the secretary tab";
        if (meeting) {
            meeting->openSecretary();
        }
    });
}

// The session's meeting store records, uploads and follows the recording window; its sign-out work
// finishes a live recording's manifest before the session goes.
void KestroRootScenes::installMeetingStore()
{
    if (!m_platform.meeting) {
        return;
    }
    AuthService& auth = m_root.auth();
    MeetingStoreAssembly::install(*m_session, auth,
                                  {*m_platform.meeting, m_root.coordinator().meetingIndicator(),
                                   m_platform.notifications, m_platform.clipboard, m_platform.rest});
}

// The meeting page's player card, with a playback clock of its own for every opened meeting.
void KestroRootScenes::installMeetingPlayer()
{
    AudioPartsPlayerFactory* players = m_platform.meetingAudio;
    ScreenVideoPlayerFactory* videos = m_platform.meetingVideos;
    if (!players || !videos) {
        return;
    }
    MeetingPageContext page = m_session->meetingPage();
    page.makePlayer = [players, videos](const Meeting& meeting) -> std::unique_ptr<MeetingPlayerHosting> {
        return std::make_unique<MeetingPlayerHost>(meeting, *players, *videos);
    };
    m_session->setMeetingPage(std::move(page));
}

// The chat dock of every opened meeting, over the session's meeting store.
void KestroRootScenes::installMeetingChat()
{
    QPointer<MainWindowSession> session = m_session;
    Clipboard* clipboard = &m_platform.clipboard;
    MeetingPageContext page = m_session->meetingPage();
    page.makeChatDock = [session, clipboard](const Meeting& meeting) -> QWidget* {
        SecretaryStore* store = session ? session->secretary() : nullptr;
        if (!store) {
            return nullptr;
        }
        return new MeetingChatDock(*store, meeting, *clipboard);
    };
    m_session->setMeetingPage(std::move(page));
}

void KestroRootScenes::installMeetingExports()
{
    StorageTransfer* storage = m_platform.rest.storage();
    if (!m_platform.meetingComposer || !storage) {
        return;
    }
    MeetingPageContext page = m_session->meetingPage();
    MeetingExportBindings::install(page, *storage, *m_platform.meetingComposer, m_platform.urlOpener);
    m_session->setMeetingPage(std::move(page));
}

// The meeting page's share sheet, over the session's meeting store and the desktop clipboard.
void KestroRootScenes::installMeetingShare()
{
    QPointer<SecretaryStore> store(m_session->secretary());
    if (!store) {
        return;
    }
    Clipboard* clipboard = &m_platform.clipboard;
    MeetingPageContext page = m_session->meetingPage();
    page.makeShareSheet = [store, clipboard](const Meeting& meeting, std::function<void()> done) -> QWidget* {
        return store ? MeetingShareView::presented(*store, *clipboard, meeting, std::move(done)) : nullptr;
    };
    m_session->setMeetingPage(std::move(page));
}

void KestroRootScenes::retireMainSession()
{
    if (MainWindowSession* session = m_session) {
        m_session = nullptr;
        session->retire();
    }
}

void KestroRootScenes::constrainMainWindow()
{
    m_sizeConstraint = new MainWindowSizeConstraint(kMainMinContentSize, m_window->currentScreen());
}

void KestroRootScenes::contentAppeared()
{
    if (m_window) {
        connect(&m_delegate, &AppDelegate::mainWindowRequested, m_window.data(), &RootWindow::bringToFront,
                Qt::UniqueConnection);
    }
    if (m_content == Content::PreviewHost) {
        return;
    }
    AppCoordinator& coordinator = m_root.coordinator();
    if (m_content == Content::Setup) {
        coordinator.setOnboardingActive(true);
    }
    coordinator.attach(m_root.settings(), m_root.speech(), m_root.auth(), &m_root.store());
}

void KestroRootScenes::contentDisappeared()
{
    if (m_content == Content::Setup) {
        m_root.coordinator().setOnboardingActive(false);
    }
}
