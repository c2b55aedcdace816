#include "Features/Main/MainWindowView.h"

#include "ApiTestServer.h"
#include "Composition/MainWindow/MainWindowScreenSet.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "FakeNetworkPathSource.h"
#include "FakeWakeSource.h"
#include "Features/Home/HomeView.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/PendingTabScreen.h"
#include "Features/Main/SidebarItem.h"
#include "Features/Main/SidebarView.h"
#include "Features/Settings/InterfaceLocale.h"
#include "Features/Support/NewTicketSheet.h"
#include "Features/Support/SupportTicketsStore.h"
#include "Features/Support/SupportTicketsView.h"
#include "Features/Usage/UsageScreenView.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/UserDefaults.h"
#include "PreviewSupport/Main/HomePreviewStoreStub.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"
#include "PreviewSupport/Main/PreviewLaunchAtLogin.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Storage/LocalStore.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSheetPanel.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/Controls/DSTextField.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The main window view over stand-ins, on screen.
class MainWindowViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // directory for its settings file.
        ASSERT_TRUE(m_dir.isValid());
        m_view.resize(1157, 852);
        m_view.show();
    }

    // The point is in the widget's own coordinates and comes from its current size, so the window
    // has to be resized and laid out before a click means anything.
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Members are built from top to bottom and destroyed in reverse. The directory comes before
    // the settings file placed in it, and the window comes last, so it goes away before the
    // objects it was built from.
    QTemporaryDir m_dir;
    AppNavigationViewModel m_nav;
    MainWindowPreviewAuthStub m_auth;
    StatisticsPreviewUsageStub m_usage;
    LocalStore m_store{QStringLiteral(":memory:")};
    QNetworkAccessManager m_network;
    // One auth stub fills both of the first two parameters.
    MainWindowSession m_session{m_auth,
                                m_auth,
                                m_usage,
                                m_store,
                                RestClient(m_network, ApiTestServer::baseUrl()),
                                QStringLiteral("https://id.kestro.test/realms/kestro"),
                                std::make_unique<MockSupportTicketsProvider>()};
    HomePreviewStoreStub m_history;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Kestro.conf"))};
    PreviewLaunchAtLogin m_launchAtLogin;
    SettingsViewModel m_settings{m_defaults, m_launchAtLogin};
    SettingsPreviewPlatform m_settingsPlatform{m_defaults};
    ServerStatusMonitor m_monitor{RestClient(m_network, ApiTestServer::baseUrl()),
                                  std::make_unique<FakeNetworkPathSource>(),
                                  std::make_unique<FakeWakeSource>(), 400};
    FakeClipboard m_clipboard;
    FakeUrlOpener m_opener;
    // Held by the view; kept here for the support tab's new-ticket sheet.
    MainWindowScreenSet* m_screens{new MainWindowScreenSet(
        m_session, m_history, m_settingsPlatform.context(m_settings), m_clipboard, m_opener)};
    // The unique_ptr takes over the object m_screens points to, so nothing else may delete it.
    // m_screens has to stay declared above this member, or it would be read here before it is set.
    MainWindowView m_view{m_nav, std::unique_ptr<MainWindowScreens>(m_screens), m_monitor};
};

} // namespace

TEST_F(MainWindowViewTest, OpensOnHomeAndShowsOnlyTheSelectedTabsScreen)
{
    // qobject_cast gives null for an object of another class, so the cast doubles as a check of
    // which screen is showing.
    EXPECT_NE(qobject_cast<HomeView*>(m_view.currentScreen()), nullptr);
    EXPECT_TRUE(m_view.isSidebarExpanded());
    EXPECT_EQ(m_view.sidebar()->width(), SidebarView::kExpandedWidth);

    click(m_view.sidebar()->tabItem(NavTab::style));
    auto* pending = qobject_cast<PendingTabScreen*>(m_view.currentScreen());
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->tab(), NavTab::style);
    // Deferred deletions wait for an event loop. Sending them now lets the next line prove that
    // the old screen was destroyed and not just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_view.findChildren<HomeView*>().size(), 0) << "the home screen went with its tab";

    m_view.toggleSidebar();
    EXPECT_FALSE(m_view.sidebar()->isExpanded());
    // The flag flips at once, but the width is given time to reach its collapsed value.
    ASSERT_TRUE(waitUntil([&] { return m_view.sidebar()->width() == SidebarView::kCollapsedWidth; }));
}

TEST_F(MainWindowViewTest, TheUsageTabShowsTheUsageScreen)
{
    click(m_view.sidebar()->tabItem(NavTab::usage));
    EXPECT_NE(qobject_cast<UsageScreenView*>(m_view.currentScreen()), nullptr);
}

// The screens put their texts together when they are built: a new interface language builds the
// selected tab's screen again, on the same tab.
TEST_F(MainWindowViewTest, ANewInterfaceLanguageBuildsTheSelectedTabsScreenAgain)
{
    // Gathers the text of the labels at every depth below the screen, since findChildren searches
    // recursively by default.
    const auto labels = [](const QWidget* screen) {
        QStringList texts;
        for (const DSLabel* label : screen->findChildren<DSLabel*>()) {
            texts.append(label->text());
        }
        return texts;
    };
    // The lambda supplies a Russian locale, and the test picks no language before the first screen
    // is built, so the texts start out in Russian. It has to live through the whole test to follow
    // the settings changes below.
    InterfaceLocale locale(m_settings, [] { return QLocale(QLocale::Russian); });
    click(m_view.sidebar()->tabItem(NavTab::usage));
    // A QPointer turns null when its object is destroyed, which is how the rebuild is detected
    // below; a raw pointer would be left dangling.
    const QPointer<QWidget> russian = m_view.currentScreen();
    ASSERT_TRUE(labels(russian).contains(QStringLiteral("Слова")));

    m_settings.setInterfaceLanguage(QStringLiteral("en"));
    // The order matters: the language event makes the window build a new screen, and only then is
    // there an old one waiting for the deferred deletion sent next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(russian.isNull()) << "the screen in the old language is gone";
    ASSERT_NE(qobject_cast<UsageScreenView*>(m_view.currentScreen()), nullptr);
    EXPECT_TRUE(labels(m_view.currentScreen()).contains(QStringLiteral("Words")));
    EXPECT_EQ(m_view.sidebar()->tabItem(NavTab::usage)->label(), QStringLiteral("Usage"));
    EXPECT_EQ(m_nav.selectedTab(), NavTab::usage);

    m_settings.setInterfaceLanguage(QStringLiteral("ru"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // The screen is asked for again after each change, because a pointer taken earlier may name
    // one that has been replaced.
    EXPECT_TRUE(labels(m_view.currentScreen()).contains(QStringLiteral("Слова")));
    EXPECT_EQ(m_view.sidebar()->tabItem(NavTab::usage)->label(), QStringLiteral("Использование"));
}

TEST_F(MainWindowViewTest, ANewTicketFromTheSheetOpensOnTheSupportTab)
{
    click(m_view.sidebar()->tabItem(NavTab::support));
    auto* support = qobject_cast<SupportTicketsView*>(m_view.currentScreen());
    ASSERT_NE(support, nullptr);
    ASSERT_TRUE(waitUntil([&] { return m_session.support().tickets().size() == 3; }));

    m_screens->openNewTicket();
    ASSERT_TRUE(m_screens->newTicketSheet()->isPresented());
    // The presenter knows only its panel, so the sheet inside is found by its type.
    auto* sheet = m_screens->newTicketSheet()->panel()->findChild<NewTicketSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->subjectField()->setText(QStringLiteral("Пропадает звук"));
    sheet->send();
    // The support view was fetched before the sheet opened. The same object has to react, which
    // shows that the new thread opens in the existing screen.
    ASSERT_TRUE(waitUntil([&] { return support->openTicketID().has_value(); }));
    // A new ticket goes to the front of the store's list.
    EXPECT_EQ(m_session.support().tickets().first().id, *support->openTicketID());
    EXPECT_NE(support->detail(), nullptr);
    EXPECT_FALSE(m_screens->newTicketSheet()->isPresented());
}

TEST_F(MainWindowViewTest, TheSidebarOpensEachSheetAtItsSize)
{
    click(m_view.sidebar()->sheetItem(NavSheet::settings));
    EXPECT_EQ(m_nav.openSheet(), NavSheet::settings);
    DSSheetPresenter* settings = m_view.sheetPresenter(NavSheet::settings);
    // The wait is turned round: it watches for the sheet to go away, and the assertion passes only
    // if that does not happen before the limit. A sheet that never opened would end the wait at
    // once and fail.
    ASSERT_TRUE(waitUntil([&] { return !settings->isPresented(); }, 1500) == false)
        << "the sheet stays open until it is closed";
    EXPECT_EQ(settings->panel()->size(), QSize(700, 660));

    // The model holds one open sheet at a time, so assigning the account sheet also has to take
    // the settings sheet down, without a separate close.
    m_nav.setOpenSheet(NavSheet::account);
    DSSheetPresenter* account = m_view.sheetPresenter(NavSheet::account);
    ASSERT_TRUE(account->isPresented());
    EXPECT_FALSE(settings->isPresented());
    EXPECT_EQ(account->panel()->size(), QSize(680, 720));

    // A corner of the overlay is used so that the click lands beside the panel. The dismissal has
    // to travel back to the model, which then holds no sheet.
    QTest::mouseClick(account->overlay(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(m_nav.openSheet().has_value());
}
