#include "HomePreviewHost.h"

#include "Core/AppEnvironment.h"
#include "Features/Home/HomeView.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/UserDefaults.h"
#include "PreviewSupport/Main/HomePreviewStoreStub.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/PreviewLaunchAtLogin.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"
#include "Services/Usage/StatisticsViewModel.h"
#include "Shared/Styles/DSColors.h"

#include <QNetworkAccessManager>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

HomePreviewHost::HomePreviewHost(QWidget* parent)
    : QWidget(parent), m_folder(std::make_unique<QTemporaryDir>()),
      m_store(std::make_unique<HomePreviewStoreStub>()),
      m_usage(std::make_unique<StatisticsPreviewUsageStub>()),
      m_tokens(std::make_unique<MainWindowPreviewAuthStub>()),
      m_statistics(std::make_unique<StatisticsViewModel>(*m_usage, *m_tokens)),
      m_defaults(std::make_unique<UserDefaults>(m_folder->filePath(QStringLiteral("Kestro.conf")))),
      m_launchAtLogin(std::make_unique<PreviewLaunchAtLogin>()),
      m_settings(std::make_unique<SettingsViewModel>(*m_defaults, *m_launchAtLogin)),
      m_container(std::make_unique<LocalStore>(QStringLiteral(":memory:"))),
      m_network(std::make_unique<QNetworkAccessManager>()), m_clipboard(std::make_unique<FakeClipboard>())
{
    // The closure keeps a bare pointer, which stays valid because m_tokens is declared before
    // m_monthly and so is destroyed after it.
    MainWindowPreviewAuthStub* tokens = m_tokens.get();
    AccessTokenProvider placeholder = [tokens] { return tokens->validAccessToken(); };
    m_monthly = std::make_unique<MonthlyDictationStatsViewModel>(
        placeholder, *m_container, RestClient(*m_network, AppEnvironment::apiBaseURL()));
    m_view = new HomeView(*m_store, *m_statistics, *m_monthly, *m_settings, *m_clipboard, nullptr, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFixedSize(kSize);
}

HomePreviewHost::~HomePreviewHost()
{
    // Without this, the view would be deleted as a child by the QWidget base destructor, after the
    // members it was given by reference are gone.
    delete m_view;
}

void HomePreviewHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsContent());
}
