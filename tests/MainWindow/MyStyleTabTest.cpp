/*
 * Runs the style tab end to end: the session's stores talk over HTTP to the local test server,
 * where one peer answers for voice commands and another for the dictionary. Each test opens an
 * editor sheet with the screen's add button, fills it in, saves, waits for the store to change and
 * then compares it with what the peer holds. The fixture's constructor works in a fixed order: the
 * token and peers first, then the stores, then the window built over them, and last the choice of
 * the tab.
 */
#include "Features/Main/MainWindowView.h"

#include "ApiTestServer.h"
#include "CommandsPeer.h"
#include "Composition/MainWindow/MainWindowScreenSet.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "DictionaryPeer.h"
#include "FakeNetworkPathSource.h"
#include "FakeWakeSource.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/MyStyle/AppStyles/AppIconResolver.h"
#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/Commands/CommandEditorSheet.h"
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"
#include "Features/MyStyle/Dictionary/DictionaryEntrySheet.h"
#include "Features/MyStyle/Dictionary/DictionaryStore.h"
#include "Features/MyStyle/MyStyleEditors.h"
#include "Features/MyStyle/MyStyleScreenView.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "FixedTokenSource.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/UserDefaults.h"
#include "PreviewSupport/Main/HomePreviewStoreStub.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"
#include "PreviewSupport/Main/PreviewLaunchAtLogin.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "Services/AppStyles/AppStylesAPIClient.h"
#include "Services/Dictionary/DictionaryAPIClient.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Storage/LocalStore.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSSheetPanel.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/Controls/DSTextField.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds one command record in the form the peer serves. The id is also used as "name", so the
// readable text is found only in "display_name", the field the tests compare.
QJsonObject commandJson(const QString& id, const QString& name)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), id},
                       {QStringLiteral("display_name"), name},
                       {QStringLiteral("description"), QStringLiteral("Текст")},
                       {QStringLiteral("is_active"), true},
                       {QStringLiteral("sort_order"), 1}};
}

// The main window whose session has the "Мой стиль" stores over the local test server.
class MyStyleTabTest : public ::testing::Test
{
protected:
    MyStyleTabTest()
    {
        // The same literal goes to fixedTokenSource below. The two have to match, or the server
        // would not accept what the stores send.
        ApiTestServer::instance().acceptToken(QStringLiteral("token-1"));
        // Starts the server with one command, so a successful creation brings the count from 1 to
        // 2.
        m_commands =
            CommandsPeer::install(ApiTestServer::instance(),
                                  QJsonArray{commandJson(QStringLiteral("c1"), QStringLiteral("Список"))});
        // The dictionary starts empty, so a single entry later can only be the one the test added.
        m_dictionary = DictionaryPeer::install(ApiTestServer::instance(), QJsonArray{}, 10);
        const RestClient rest = ApiTestServer::restClient();
        const AccessTokenProvider token = fixedTokenSource(QStringLiteral("token-1"));
        // The stores go into the session before the screens are built over it. In
        // MainWindowViewTest, whose session is given no such stores, the same tab shows a
        // PendingTabScreen instead.
        m_session.setMyStyle(std::make_unique<MyStyleStores>(
            std::make_unique<VoiceCommandsViewModel>(token, CommandsAPIClient(rest),
                                                     VoiceCommandCache(m_store)),
            std::make_unique<DictionaryStore>(std::make_unique<DictionaryAPIClient>(rest, token)),
            std::make_unique<AppStylesStore>(std::make_unique<AppStylesAPIClient>(rest, token), nullptr),
            std::make_unique<AppIconResolver>(m_entries), QStringList()));
        auto screens = std::make_unique<MainWindowScreenSet>(
            m_session, m_history, m_settingsPlatform.context(m_settings), m_clipboard, m_opener);
        // The raw pointer is taken before the move below, after which the local unique_ptr is
        // empty and the window owns the screens.
        m_screens = screens.get();
        m_view = std::make_unique<MainWindowView>(m_nav, std::move(screens), m_monitor);
        m_view->resize(1157, 852);
        m_view->show();
        // The tab is chosen through the model rather than by a click; the window follows the model
        // either way.
        m_nav.setSelectedTab(NavTab::style);
    }

    // Looks the screen up on each call and gives null while another kind of screen is showing, so
    // a test that wants a clear failure asserts on it first.
    MyStyleScreenView* screen() const { return qobject_cast<MyStyleScreenView*>(m_view->currentScreen()); }

    // Declaration order is also build order: the directory precedes the settings file in it, and
    // the session precedes the window. The window stands last, so it is destroyed before the other
    // members.
    QTemporaryDir m_dir;
    AppNavigationViewModel m_nav;
    MainWindowPreviewAuthStub m_auth;
    StatisticsPreviewUsageStub m_usage;
    LocalStore m_store{QStringLiteral(":memory:")};
    QNetworkAccessManager m_network;
    MainWindowSession m_session{m_auth,
                                m_auth,
                                m_usage,
                                m_store,
                                RestClient(m_network, ApiTestServer::baseUrl()),
                                QStringLiteral("https://id.kestro.test/realms/kestro"),
                                std::make_unique<MockSupportTicketsProvider>()};
    DesktopEntryIndex m_entries = DesktopEntryIndex::load(QStringList());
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
    // The peers are kept so that a test can read what the server side holds after a save.
    std::shared_ptr<CommandsPeer> m_commands;
    std::shared_ptr<DictionaryPeer> m_dictionary;
    // Not owned: it points into m_view and is valid only while the window lives.
    MainWindowScreenSet* m_screens = nullptr;
    // Held by pointer because the window can be built only in the constructor body, once the
    // session has its stores.
    std::unique_ptr<MainWindowView> m_view;
};

TEST_F(MyStyleTabTest, TheStyleTabLoadsTheCommandsAndItsSheetCreatesOneOnTheServer)
{
    ASSERT_NE(screen(), nullptr);
    // A reference to the session's own object, so later reads see the list as it changes.
    VoiceCommandsViewModel& commands = m_session.myStyle()->commands();
    // The command given to the peer arrives over HTTP. It has to be in before the add, or the wait
    // for two commands below could not tell the load from the creation.
    ASSERT_TRUE(waitUntil([&] { return commands.commands().size() == 1; }));

    screen()->addButton()->click();
    DSSheetPresenter* sheet = m_screens->myStyleEditors()->commandSheet();
    ASSERT_TRUE(sheet->isPresented());
    auto* editor = sheet->panel()->findChild<CommandEditorSheet*>();
    ASSERT_NE(editor, nullptr);
    // The spaces around the name are deliberate: the saved command is expected to carry it
    // trimmed.
    editor->nameField()->setText(QStringLiteral(" Письмо "));
    editor->descriptionField()->setText(QStringLiteral("Оформи как письмо"));
    editor->saveButton()->click();

    // Checked without a wait: the sheet closes on save and does not stay open until the new
    // command is in the list.
    EXPECT_FALSE(sheet->isPresented());
    ASSERT_TRUE(waitUntil([&] { return commands.commands().size() == 2; }));
    EXPECT_EQ(commands.commands().last().display_name, QStringLiteral("Письмо"));
    // The list above is the client's copy. Counting at the peer as well shows that the command
    // reached the server and was not just added locally.
    EXPECT_EQ(m_commands->commands().size(), 2);
}

TEST_F(MyStyleTabTest, TheDictionarySheetAddsAnEntryAndTheTableShowsIt)
{
    // One add button serves the whole screen, and the tab decides which sheet it opens, so the tab
    // has to be set before the click.
    screen()->setTab(MyStyleTab::dictionary);
    screen()->addButton()->click();
    DSSheetPresenter* sheet = m_screens->myStyleEditors()->dictionarySheet();
    ASSERT_TRUE(sheet->isPresented());
    auto* editor = sheet->panel()->findChild<DictionaryEntrySheet*>();
    ASSERT_NE(editor, nullptr);
    editor->heardField()->setText(QStringLiteral("кестро"));
    editor->setReplacement(QStringLiteral("Kestro"));
    // Calls save directly, where the command test goes through its sheet's button.
    editor->save();

    DictionaryStore& dictionary = m_session.myStyle()->dictionary();
    // The entry takes a round trip to the server, so the list grows from 0 to 1 some time after
    // save returns.
    ASSERT_TRUE(waitUntil([&] { return dictionary.entries().size() == 1; }));
    EXPECT_EQ(dictionary.entries().first().replacement, QStringLiteral("Kestro"));
    // The same entry has to exist on the server side too.
    EXPECT_EQ(m_dictionary->entries().size(), 1);
}

} // namespace
