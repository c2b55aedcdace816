/*
 * Drives the integrations screen through real widgets against a local HTTP test server. A test
 * builds the view model and the view over one in-memory store, shows the screen, waits for loading
 * to end, and then clicks switches, buttons and the settings sheet. Results are read back both
 * from the cards and from the requests the server recorded. Preparation comes before the step it
 * affects: the first page state is checked before show(), and a scripted answer must be in place
 * when its request arrives.
 */
#include "Features/Integrations/IntegrationsScreenView.h"
#include "Features/Integrations/IntegrationCard.h"
#include "Features/Integrations/IntegrationConfigSheet.h"
#include "Features/Integrations/IntegrationsErrorCard.h"
#include "Features/Integrations/IntegrationsViewModel.h"
#include "Services/Storage/IntegrationCache.h"
#include "Services/Storage/LocalStore.h"
#include "Shared/Components/D2ConfigButton.h"
#include "Shared/Components/D2Toggle.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include "ApiTestServer.h"
#include "FixedTokenSource.h"
#include "IntegrationsPeer.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Operation = IntegrationsPeer::Operation;
using State = IntegrationsScreenView::State;

// The server accepts this token and the view model's token source hands out the same one, so the
// two must stay equal.
const QString kToken = QStringLiteral("screen-token");
const QString kBase = QStringLiteral("/api/voice-commands/integrations");

const QJsonObject kScreenSchema{
    {QStringLiteral("type"), QStringLiteral("object")},
    {QStringLiteral("properties"),
     QJsonObject{
         {QStringLiteral("folder"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                {QStringLiteral("title"), QStringLiteral("Папка")}}}}}};

// The length of the description matters: the grid test checks that a card gives the wrapped text
// enough height.
QJsonObject catalogEntry(const QString& name, const QString& displayName)
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("description"),
         QStringLiteral("Сохраняет продиктованный текст в выбранную папку: заголовок берётся из "
                        "первой фразы, остальное становится текстом записи, а дата ставится сама.")},
        {QStringLiteral("integration_type"), QStringLiteral("app")},
        {QStringLiteral("fixed_action_type"), QStringLiteral("open")},
        {QStringLiteral("renderer_id"), QStringLiteral("r1")},
        {QStringLiteral("config_schema"), kScreenSchema},
        {QStringLiteral("is_active"), true}};
}

QJsonObject enabledRecord(const QString& name, const QJsonObject& config)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("display_name"), name},
                       {QStringLiteral("integration_type"), QStringLiteral("app")},
                       {QStringLiteral("fixed_action_type"), QStringLiteral("open")},
                       {QStringLiteral("is_enabled"), true},
                       {QStringLiteral("config"), config}};
}

class IntegrationsScreenViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server is one shared instance, so requests left by an earlier test would spoil the
        // counts.
        server().clearRequests();
        server().acceptToken(kToken);
        // Both integrations are in the catalog but only notes has an enabled record, so notes
        // starts switched on and mail switched off.
        m_peer = IntegrationsPeer::install(
            server(), QJsonArray{catalogEntry("notes", "Заметки"), catalogEntry("mail", "Почта")},
            QJsonArray{
                enabledRecord("notes", QJsonObject{{QStringLiteral("folder"), QStringLiteral("Входящие")}})});
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    // Kept out of SetUp() so that a test can fill the cache or script an answer before the view
    // model exists.
    void makeScreen()
    {
        m_vm = std::make_unique<IntegrationsViewModel>(IntegrationsAPIClient(ApiTestServer::restClient()),
                                                       fixedTokenSource(kToken), m_store);
        m_screen = std::make_unique<IntegrationsScreenView>(*m_vm);
        m_screen->resize(900, 700);
    }

    // Follows the page's state through every change of the view model, in order.
    void recordStates()
    {
        // Call this after makeScreen() and before show(). The state at the time of connecting is
        // not recorded, just the one read at each later change of loading. The screen is the
        // context object, so the connection ends with it.
        QObject::connect(m_vm.get(), &IntegrationsViewModel::isLoadingChanged, m_screen.get(),
                         [this] { m_recorded.append(m_screen->state()); });
    }

    // True at once when no load is running, so it says something only after a load has started.
    bool settled()
    {
        return waitUntil([this] { return !m_vm->isLoading(); });
    }

    // Matches the row's name, not its display name, and returns null when the grid has no such
    // card.
    IntegrationCard* card(const QString& name)
    {
        for (QWidget* widget : m_screen->cards()) {
            auto* card = qobject_cast<IntegrationCard*>(widget);
            if (card && card->row().name == name) {
                return card;
            }
        }
        return nullptr;
    }

    LocalStore m_store{QStringLiteral(":memory:")};
    std::shared_ptr<IntegrationsPeer> m_peer;
    std::unique_ptr<IntegrationsViewModel> m_vm;
    // Declared after the view model it refers to, so it is destroyed first.
    std::unique_ptr<IntegrationsScreenView> m_screen;
    QList<State> m_recorded;
};

TEST_F(IntegrationsScreenViewTest, AnEmptyCacheShowsTheEmptyCardThenLoadingThenTheGrid)
{
    makeScreen();
    EXPECT_EQ(m_screen->state(), State::empty);
    recordStates();

    m_screen->show();
    ASSERT_TRUE(settled());

    // Two entries mean that loading changed twice: the page read as loading the first time and as
    // the grid the second. The empty state came before recording began.
    EXPECT_EQ(m_recorded, (QList<State>{State::loading, State::grid}));
    ASSERT_EQ(m_screen->cards().size(), 2);
    EXPECT_TRUE(card(QStringLiteral("notes"))->row().isEnabled);
    EXPECT_EQ(m_screen->errorCard(), nullptr);

    // A description longer than a card's width wraps in full inside the grid.
    for (QWidget* each : m_screen->cards()) {
        const DSLabel* description = each->findChild<DSLabel*>();
        ASSERT_NE(description, nullptr);
        // heightForWidth() gives the height the wrapped text needs at the label's present width;
        // anything less would cut lines off.
        EXPECT_GE(description->height(), description->heightForWidth(description->width()));
    }

    // Shown again within the refresh window: no new load.
    m_screen->hide();
    m_screen->show();
    EXPECT_FALSE(m_vm->isLoading());
    EXPECT_EQ(server().requests(kBase).size(), 1);
}

TEST_F(IntegrationsScreenViewTest, CachedRowsShowAtOnceAndAFailedLoadKeepsThemWithTheErrorBelow)
{
    // Filled before makeScreen(), since the page must already be a grid before it is shown.
    IntegrationCache(m_store).replaceCachedIntegrations(
        {IntegrationRow{QStringLiteral("notes"), QStringLiteral("Заметки"), {}, {}, {}, false, {}, {}}});
    // The failure answers one catalog request, so the retry further down gets the catalog
    // installed in SetUp().
    m_peer->answerNext(Operation::catalog, ScriptedResponse::raw(500, "down", "text/plain"));
    makeScreen();
    EXPECT_EQ(m_screen->state(), State::grid);
    recordStates();

    m_screen->show();
    ASSERT_TRUE(settled());

    // A failed load ends in the grid as well, because the cached row is still there; the error
    // card is no page state of its own.
    EXPECT_EQ(m_recorded, (QList<State>{State::loading, State::grid}));
    ASSERT_NE(m_screen->errorCard(), nullptr);
    EXPECT_EQ(m_screen->errorCard()->message(), QStringLiteral("Ошибка загрузки: httpError(500, \"down\")"));

    // Retry: the error goes at once, the load runs and this time succeeds.
    QTest::mouseClick(m_screen->errorCard()->retryButton(), Qt::LeftButton);
    // Read straight after the click with no wait in between: the page changes within the click
    // itself.
    EXPECT_EQ(m_screen->state(), State::loading);
    EXPECT_EQ(m_screen->errorCard(), nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_screen->cards().size(), 2);
    EXPECT_EQ(m_screen->errorCard(), nullptr);
}

TEST_F(IntegrationsScreenViewTest, FlippingASwitchSwitchesOnTheServerAndTheCardFollowsTheReload)
{
    makeScreen();
    m_screen->show();
    ASSERT_TRUE(settled());
    server().clearRequests();

    // mail is off and notes is on, so the same gesture has to enable one and disable the other.
    QTest::mouseClick(card(QStringLiteral("mail"))->toggle(), Qt::LeftButton);
    QTest::mouseClick(card(QStringLiteral("notes"))->toggle(), Qt::LeftButton);
    // The requests are awaited first, because settled() alone could return true before a reload
    // has begun.
    ASSERT_TRUE(waitUntil([] { return server().requests(kBase).size() == 2; }));
    ASSERT_TRUE(settled());

    EXPECT_TRUE(server().lastRequest(kBase + QStringLiteral("/mail/enable")));
    EXPECT_TRUE(server().lastRequest(kBase + QStringLiteral("/notes/disable")));
    // The cards are looked up again on each poll, so no card pointer is held across a reload.
    ASSERT_TRUE(waitUntil([this] {
        return card(QStringLiteral("mail")) && card(QStringLiteral("mail"))->toggle()->isChecked() &&
               !card(QStringLiteral("notes"))->toggle()->isChecked();
    }));

    // A refused switch leaves the card as it was and shows why below the grid.
    m_peer->answerNext(Operation::disable, ScriptedResponse::raw(409, "busy", "text/plain"));
    // mail is on by now, so this click asks to disable it and meets the scripted 409.
    QTest::mouseClick(card(QStringLiteral("mail"))->toggle(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return m_screen->errorCard() != nullptr; }));
    EXPECT_EQ(m_screen->errorCard()->message(),
              QStringLiteral("Ошибка обновления интеграции: httpError(409, \"busy\")"));
    EXPECT_EQ(m_screen->state(), State::grid);
    EXPECT_TRUE(card(QStringLiteral("mail"))->toggle()->isChecked());
}

TEST_F(IntegrationsScreenViewTest, TheSettingsSheetShowsTheRowAsOpenedAndSaveStoresTheSettings)
{
    makeScreen();
    m_screen->show();
    ASSERT_TRUE(settled());

    QTest::mouseClick(card(QStringLiteral("notes"))->configButton(), Qt::LeftButton);
    IntegrationConfigSheet* sheet = m_screen->configSheet();
    ASSERT_NE(sheet, nullptr);
    auto* folder = qobject_cast<QLineEdit*>(sheet->control(QStringLiteral("folder")));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->text(), QStringLiteral("Входящие"));

    // A reload while the sheet is open does not change what it shows.
    m_peer->answerNext(
        Operation::list,
        ScriptedResponse::json(200, QJsonObject{{QStringLiteral("integrations"), QJsonArray()}}));
    // This reload reports no enabled integrations, so the saved folder is absent from the new
    // data, yet the open sheet must keep it.
    m_vm->load();
    ASSERT_TRUE(settled());
    EXPECT_EQ(folder->text(), QStringLiteral("Входящие"));

    // Selecting first makes the typing replace the old folder; otherwise "Work" would be added to
    // it.
    folder->selectAll();
    QTest::keyClicks(folder, QStringLiteral("Work"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // The sheet is gone as soon as Save is clicked, before the request is awaited, so sheet and
    // folder are not used from here on.
    EXPECT_EQ(m_screen->configSheet(), nullptr);
    ASSERT_TRUE(
        waitUntil([] { return server().lastRequest(kBase + QStringLiteral("/notes/config")).has_value(); }));
    ASSERT_TRUE(settled());

    EXPECT_EQ(server().lastRequest(kBase + QStringLiteral("/notes/config"))->jsonObject(),
              (QJsonObject{{QStringLiteral("config"),
                            QJsonObject{{QStringLiteral("folder"), QStringLiteral("Work")}}}}));
    // The saved folder has to come back to the card's row, not just reach the server.
    ASSERT_TRUE(waitUntil([this] {
        return card(QStringLiteral("notes")) &&
               card(QStringLiteral("notes"))->row().config.value(QStringLiteral("folder")) ==
                   QStringLiteral("Work");
    }));
}

} // namespace
