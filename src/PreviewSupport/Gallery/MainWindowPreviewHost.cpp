#include "MainWindowPreviewHost.h"

#include "Composition/MainWindow/MainWindowScreenSet.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "Core/AppEnvironment.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/MainWindowView.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/UserDefaults.h"
#include "PreviewSupport/Main/HomePreviewStoreStub.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"
#include "PreviewSupport/Main/MyStylePreviewStores.h"
#include "PreviewSupport/Main/PreviewLaunchAtLogin.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Storage/LocalStore.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QVBoxLayout>

MainWindowPreviewHost::MainWindowPreviewHost(QWidget* parent)
    : QWidget(parent), m_folder(std::make_unique<QTemporaryDir>()),
      m_nav(std::make_unique<AppNavigationViewModel>()),
      m_auth(std::make_unique<MainWindowPreviewAuthStub>()),
      m_usage(std::make_unique<StatisticsPreviewUsageStub>()),
      m_defaults(std::make_unique<UserDefaults>(m_folder->filePath(QStringLiteral("Kestro.conf")))),
      m_launchAtLogin(std::make_unique<PreviewLaunchAtLogin>()),
      m_settings(std::make_unique<SettingsViewModel>(*m_defaults, *m_launchAtLogin)),
      m_settingsPlatform(std::make_unique<SettingsPreviewPlatform>(*m_defaults)),
      m_store(std::make_unique<HomePreviewStoreStub>()),
      m_container(std::make_unique<LocalStore>(QStringLiteral(":memory:"))),
      m_network(std::make_unique<QNetworkAccessManager>()),
      m_serverStatus(
          ServerStatusMonitor::watchingTheSystem(RestClient(*m_network, AppEnvironment::apiBaseURL()))),
      m_clipboard(std::make_unique<FakeClipboard>()), m_urlOpener(std::make_unique<FakeUrlOpener>()),
      m_desktopEntries(std::make_unique<DesktopEntryIndex>(DesktopEntryIndex::load(QStringList())))
{
    // The auth stub is passed twice because it fills two of the session's parameters. The ticket
    // provider is handed over, so the host keeps no pointer to it.
    m_session = std::make_unique<MainWindowSession>(
        *m_auth, *m_auth, *m_usage, *m_container, RestClient(*m_network, AppEnvironment::apiBaseURL()),
        AppEnvironment::authIssuerURL(), std::make_unique<MockSupportTicketsProvider>());
    // The stores reuse the session's own REST client, so the session must exist first, and they
    // are attached before the screens are built from it.
    m_session->setMyStyle(MyStylePreviewStores::make(*m_container, m_session->rest(), *m_desktopEntries,
                                                     std::chrono::milliseconds(0)));
    auto screens = std::make_unique<MainWindowScreenSet>(
        *m_session, *m_store, m_settingsPlatform->context(*m_settings), *m_clipboard, *m_urlOpener);
    m_view = new MainWindowView(*m_nav, std::move(screens), *m_serverStatus, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFixedSize(kSize);
}

MainWindowPreviewHost::~MainWindowPreviewHost()
{
    // The view and its screens are built on the session, stores and settings held in the members,
    // so the view must go before them; as a plain child it would be deleted after them.
    delete m_view;
}
