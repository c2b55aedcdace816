/*
 * Runs the integrations view model against a scripted HTTP server and an in-memory store, then
 * checks its rows, error text, loading signals, cached rows and the requests the server recorded.
 * A test first installs a catalogue and a user list, then builds a view model and drives its
 * coroutines to the end with QCoro::waitFor. The server is shared between tests while the store
 * belongs to the fixture, so request counts rest on the reset in SetUp. Building a second view
 * model in one test stands for a restart: it begins from whatever the first one cached. Failures
 * are scripted one answer at a time, before the call that is to meet them.
 */
#include "Features/Integrations/IntegrationsViewModel.h"

#include "Services/Storage/IntegrationCache.h"
#include "Services/Storage/LocalStore.h"

#include "ApiTestServer.h"
#include "Core/Base/UtcZone.h"
#include "FixedTokenSource.h"
#include "IntegrationsPeer.h"
#include "LogCapture.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

using Operation = IntegrationsPeer::Operation;

const QString kToken = QStringLiteral("integrations-token");
const QString kViewModelBase = QStringLiteral("/api/voice-commands/integrations");

// One declared property under an object type is enough for hasConfig() to be true, so rows built
// from catalogEntry count as configurable.
const QJsonObject kViewModelSchema{
    {QStringLiteral("type"), QStringLiteral("object")},
    {QStringLiteral("properties"),
     QJsonObject{
         {QStringLiteral("folder"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}}}}};

// The catalogue's half of the join. The description is derived from the display name, so "Заметки"
// yields "Заметки из каталога" and a row shows which entry it came from.
QJsonObject catalogEntry(const QString& name, const QString& displayName, bool isActive = true)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("display_name"), displayName},
                       {QStringLiteral("description"), displayName + QStringLiteral(" из каталога")},
                       {QStringLiteral("integration_type"), QStringLiteral("app")},
                       {QStringLiteral("fixed_action_type"), QStringLiteral("open")},
                       {QStringLiteral("renderer_id"), QStringLiteral("r1")},
                       {QStringLiteral("config_schema"), kViewModelSchema},
                       {QStringLiteral("is_active"), isActive}};
}

// The user's half of the join. Its display name and types differ from those in catalogEntry, so a
// row that took them from here would fail the join test; the enabled flag and the config are what
// should come through.
QJsonObject userRecord(const QString& name, bool isEnabled, const QJsonObject& config = {})
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("display_name"), QStringLiteral("имя пользователя")},
                       {QStringLiteral("integration_type"), QStringLiteral("other")},
                       {QStringLiteral("fixed_action_type"), QStringLiteral("other")},
                       {QStringLiteral("is_enabled"), isEnabled},
                       {QStringLiteral("config"), config}};
}

// The description, types, config and schema stay empty, so after a load such a row is easy to tell
// from one built out of the catalogue.
IntegrationRow cachedRow(const QString& name, const QString& displayName, bool isEnabled = false)
{
    return IntegrationRow{name, displayName, QString(), QString(), QString(), isEnabled, {}, {}};
}

// Keeps the order of the rows, so comparing the result checks sorting as well as membership.
QStringList namesOf(const QList<IntegrationRow>& rows)
{
    QStringList names;
    for (const IntegrationRow& row : rows) {
        names.append(row.name);
    }
    return names;
}

class IntegrationsViewModelTest : public ::testing::Test
{
protected:
    // The server instance outlives each test. Without the reset, requestCount() and the indexes
    // into requests() would include traffic from earlier tests.
    void SetUp() override
    {
        server().clearRequests();
        server().acceptToken(kToken);
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    // The returned peer is needed just to script failures, delays or a new catalogue; tests that
    // drop it still get answers. A second call within a test replaces what the server answers.
    std::shared_ptr<IntegrationsPeer> install(const QJsonArray& catalog, const QJsonArray& mine = {})
    {
        return IntegrationsPeer::install(server(), catalog, mine);
    }

    // An empty optional stands for having no token at all, which differs from a token that is an
    // empty string. Each view model works on m_store, so two made in one test share the cache.
    std::unique_ptr<IntegrationsViewModel> makeViewModel(std::optional<QString> token = kToken)
    {
        return std::make_unique<IntegrationsViewModel>(IntegrationsAPIClient(ApiTestServer::restClient()),
                                                       fixedTokenSource(token), m_store);
    }

    // Reads the cache past the view model and applies the same ordering as rows(), so the two
    // lists can be compared directly whatever order the cache returns.
    QList<IntegrationRow> cachedRows()
    {
        QList<IntegrationRow> rows;
        for (const CachedIntegration& record : IntegrationCache(m_store).all()) {
            rows.append(record.asRow());
        }
        IntegrationsViewModel::sortByDisplayName(rows);
        return rows;
    }

    // Counts requests on every path. A full load adds two, one for the catalogue and one for the
    // user's list.
    qsizetype requestCount() const { return server().requests().size(); }

    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // database.
    LocalStore m_store{QStringLiteral(":memory:")};
};

TEST_F(IntegrationsViewModelTest, CachedRowsShowAtOnceInDisplayNameOrderWithoutAnyRequest)
{
    IntegrationCache(m_store).replaceCachedIntegrations({cachedRow("z", "заметки"), cachedRow("b", "Братья"),
                                                         cachedRow("a", "Альфа"), cachedRow("c", "альбом")});
    // Inserted with raw SQL because replaceCachedIntegrations takes rows whose config is already a
    // QJsonObject and so cannot carry damaged bytes.
    QSqlQuery broken = m_store.prepare(QStringLiteral(
        "INSERT INTO CachedIntegration (name, displayName, integrationDescription, integrationType,"
        " fixedActionType, isEnabled, configData, configSchemaData) VALUES ('x', 'Икс', '', '', '', 1, ?, "
        "?)"));
    // Two kinds of damage: bytes that do not parse, and valid JSON whose top level is an array
    // instead of an object. Both must read back as an empty object without losing the row.
    broken.bindValue(0, QByteArray("not json"));
    broken.bindValue(1, QByteArray("[1, 2]"));
    ASSERT_TRUE(m_store.exec(broken));

    const auto viewModel = makeViewModel();

    // Case does not decide the order: "альбом" sorts among the capitalised names by its letters.
    EXPECT_EQ(namesOf(viewModel->rows()), (QStringList{"c", "a", "b", "z", "x"}));
    // "Икс" sorts after "заметки", which puts the damaged row last.
    const IntegrationRow broken_row = viewModel->rows().last();
    EXPECT_TRUE(broken_row.config.isEmpty());
    EXPECT_TRUE(broken_row.configSchema.isEmpty());
    EXPECT_FALSE(broken_row.hasConfig());
    // Building the view model reads the cache and starts no load; a caller has to ask for one.
    EXPECT_FALSE(viewModel->isLoading());
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(IntegrationsViewModelTest, ALoadJoinsTheActiveCatalogueWithTheUsersStateAndMirrorsItInTheCache)
{
    const QJsonObject config{{QStringLiteral("folder"), QStringLiteral("Входящие")},
                             {QStringLiteral("limit"), 3}};
    // Three ways to drop out or stay in: "old" is inactive although the user enabled it, "ghost"
    // has no catalogue entry, and "mail" has no user record. The first two must vanish and the
    // last must appear switched off.
    install(
        QJsonArray{catalogEntry("notes", "Заметки"), catalogEntry("old", "Архив", false),
                   catalogEntry("calendar", "календарь"), catalogEntry("mail", "Почта")},
        QJsonArray{userRecord("notes", true, config), userRecord("old", true), userRecord("ghost", true)});
    // Neither of these rows belongs in the result, so a load that merged into the cache instead of
    // replacing it would leave them behind.
    IntegrationCache(m_store).replaceCachedIntegrations(
        {cachedRow("old", "Архив", true), cachedRow("gone", "Б")});
    const auto viewModel = makeViewModel();
    QList<bool> loading;
    QObject::connect(viewModel.get(), &IntegrationsViewModel::isLoadingChanged,
                     [&loading](bool value) { loading.append(value); });

    QCoro::waitFor(viewModel->load());

    const QList<IntegrationRow> rows = viewModel->rows();
    // Sorted by display name, not by name: "Заметки", "календарь", "Почта". The lower-case entry
    // keeps its place between the other two.
    ASSERT_EQ(namesOf(rows), (QStringList{"notes", "calendar", "mail"}));
    EXPECT_TRUE(rows[0].isEnabled);
    EXPECT_EQ(rows[0].config, config);
    EXPECT_EQ(rows[0].displayName, QStringLiteral("Заметки"));
    EXPECT_EQ(rows[0].description, QStringLiteral("Заметки из каталога"));
    EXPECT_EQ(rows[0].integrationType, QStringLiteral("app"));
    EXPECT_EQ(rows[0].configSchema, kViewModelSchema);
    EXPECT_TRUE(rows[0].hasConfig());
    // An active entry the user never switched on is off with no settings.
    EXPECT_FALSE(rows[2].isEnabled);
    EXPECT_TRUE(rows[2].config.isEmpty());
    // Full equality holds here because the schema marks no setting as secret; secret values would
    // be left out of the cached copy.
    EXPECT_EQ(cachedRows(), rows);
    // The two requests of a load share one loading period, so the signal fires once for each edge.
    EXPECT_EQ(loading, (QList<bool>{true, false}));
    EXPECT_FALSE(viewModel->errorMessage());
    for (const RecordedRequest& request : server().requests()) {
        EXPECT_EQ(request.header("authorization"), "Bearer " + kToken.toUtf8());
    }

    // A catalogue without active entries empties the page and the cache.
    install(QJsonArray{catalogEntry("notes", "Заметки", false)});
    QCoro::waitFor(viewModel->load());
    EXPECT_TRUE(viewModel->rows().isEmpty());
    EXPECT_TRUE(cachedRows().isEmpty());
}

// Marks secrets in both ways the tests rely on: "apiKey" by a password format and "webhook" by
// writeOnly. "folder" carries neither mark and may be cached.
QJsonObject catalogEntryWithSecret(const QString& name)
{
    const QJsonObject properties{
        {QStringLiteral("folder"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}},
        {QStringLiteral("apiKey"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                               {QStringLiteral("format"), "password"}}},
        {QStringLiteral("webhook"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                {QStringLiteral("writeOnly"), true}}}};
    QJsonObject entry = catalogEntry(name, QStringLiteral("Трекер"));
    // QJsonObject::insert overwrites the value under an existing key, so this replaces the schema
    // that catalogEntry put in.
    entry.insert(QStringLiteral("config_schema"),
                 QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}, {"properties", properties}});
    return entry;
}

TEST_F(IntegrationsViewModelTest, SecretSettingsNeverReachTheCacheAndASaveFromCachedRowsKeepsThem)
{
    const QJsonObject stored{{QStringLiteral("folder"), QStringLiteral("Входящие")},
                             {QStringLiteral("apiKey"), QStringLiteral("s3cr3t-key")},
                             {QStringLiteral("webhook"), QStringLiteral("https://hook.example/s3cr3t")}};
    install(QJsonArray{catalogEntryWithSecret("tracker")}, QJsonArray{userRecord("tracker", true, stored)});
    // The temporary view model lives until the end of the full expression, so it is still there
    // while waitFor runs the load, and is gone before the cache is examined.
    QCoro::waitFor(makeViewModel()->load());

    // The cache holds the plain settings only, in no column.
    ASSERT_EQ(cachedRows().size(), 1);
    EXPECT_EQ(cachedRows().first().config,
              (QJsonObject{{QStringLiteral("folder"), QStringLiteral("Входящие")}}));
    // Selecting every column also catches a secret that leaked somewhere other than the config.
    // Both stored secrets contain the fragment searched for below.
    QSqlQuery everything = m_store.prepare(QStringLiteral("SELECT * FROM CachedIntegration"));
    ASSERT_TRUE(m_store.exec(everything));
    while (everything.next()) {
        for (int column = 0; column < everything.record().count(); ++column) {
            EXPECT_FALSE(everything.value(column).toString().contains(QStringLiteral("s3cr3t")));
        }
    }

    // A later start shows the cached row; saving its settings untouched must not wipe the secrets.
    const auto restarted = makeViewModel();
    const QJsonObject edited{{QStringLiteral("folder"), QStringLiteral("Работа")}};
    // This view model has not loaded, so its row lacks both secrets. The save has to read them
    // from the server and add them to the edited settings before sending.
    QCoro::waitFor(restarted->updateConfig(QStringLiteral("tracker"), edited));
    auto saved = server().lastRequest(kViewModelBase + QStringLiteral("/tracker/config"));
    ASSERT_TRUE(saved);
    // Expects the stored object with one value changed: the folder becomes "Работа", while both
    // secrets keep their server values although the edit never mentioned them.
    QJsonObject expected = stored;
    expected.insert(QStringLiteral("folder"), QStringLiteral("Работа"));
    EXPECT_EQ(saved->jsonObject()->value(QStringLiteral("config")).toObject(), expected);
    EXPECT_FALSE(restarted->errorMessage());

    // A secret the user emptied is sent empty; one the server never had stays absent.
    install(QJsonArray{catalogEntryWithSecret("tracker")}, QJsonArray{userRecord("tracker", true, edited)});
    const auto fresh = makeViewModel();
    QCoro::waitFor(fresh->load());
    // A key that is present with an empty string means the user cleared it, while a missing key
    // means it was not touched. Merging must look at presence, not at emptiness.
    const QJsonObject cleared{{QStringLiteral("folder"), QStringLiteral("Работа")},
                              {QStringLiteral("apiKey"), QString()}};
    QCoro::waitFor(fresh->updateConfig(QStringLiteral("tracker"), cleared));
    saved = server().lastRequest(kViewModelBase + QStringLiteral("/tracker/config"));
    ASSERT_TRUE(saved);
    // "webhook" is in the schema but in neither the edit nor the server's record, so the save must
    // not add an empty entry for it.
    EXPECT_EQ(saved->jsonObject()->value(QStringLiteral("config")).toObject(), cleared);
}

TEST_F(IntegrationsViewModelTest, ASaveFromCachedRowsIsNotSentWhenTheServersSecretsCannotBeRead)
{
    const auto peer = install(QJsonArray{catalogEntryWithSecret("tracker")},
                              QJsonArray{userRecord("tracker", true, {{QStringLiteral("apiKey"), "k"}})});
    QCoro::waitFor(makeViewModel()->load());
    // Queued after the first load, so the failure meets the read that the save makes to recover
    // the secrets.
    peer->answerNext(Operation::list, ScriptedResponse::raw(503, "down", "text/plain"));
    server().clearRequests();
    const auto restarted = makeViewModel();

    QCoro::waitFor(restarted->updateConfig(QStringLiteral("tracker"), {{QStringLiteral("folder"), "x"}}));

    ASSERT_TRUE(restarted->errorMessage());
    // The read fails, yet the message carries the save prefix, since saving is what the user asked
    // for.
    EXPECT_TRUE(restarted->errorMessage()->startsWith(QStringLiteral("Ошибка сохранения настроек: ")));
    // Sending the settings without the unread key would wipe it on the server, so the save has to
    // stop before its own request.
    EXPECT_FALSE(server().lastRequest(kViewModelBase + QStringLiteral("/tracker/config")));
}

TEST_F(IntegrationsViewModelTest, LoadIfNeededWaitsThirtySecondsFromTheLastSuccessfulLoad)
{
    const auto peer = install(QJsonArray{catalogEntry("notes", "Заметки")});
    const auto viewModel = makeViewModel();
    // The clock lambda captures this variable by reference, so changing it moves the view model's
    // time without any waiting.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, utcZone());
    viewModel->setClock([&now] { return now; });

    QCoro::waitFor(viewModel->loadIfNeeded());
    EXPECT_EQ(requestCount(), 2);

    // One millisecond short of the limit: 29,999 ms since the load is still fresh, so the count
    // stays at 2.
    now = now.addMSecs(29'999);
    QCoro::waitFor(viewModel->loadIfNeeded());
    EXPECT_EQ(requestCount(), 2);

    // A failed load in between does not count as fresh.
    peer->answerNext(Operation::catalog, ScriptedResponse::raw(500, "down", "text/plain"));
    QCoro::waitFor(viewModel->load());
    // Calling load() directly ignores freshness. Both requests go out even though the catalogue is
    // refused, taking the count from 2 to 4.
    EXPECT_EQ(requestCount(), 4);
    // Now exactly 30,000 ms after the successful load, which already counts as stale. Had the
    // failed load reset the timer, the age would be 1 ms and the count would stay at 4.
    now = now.addMSecs(1);
    QCoro::waitFor(viewModel->loadIfNeeded());
    EXPECT_EQ(requestCount(), 6);
}

TEST_F(IntegrationsViewModelTest, AFailedLoadKeepsRowsAndCacheAndNamesTheFailure)
{
    struct Case
    {
        const char* name;
        Operation operation;
        ScriptedResponse answer;
        QString message;
    };
    // The messages are compared as prefixes, which lets the malformed case leave out the decoder's
    // own wording after the opening bracket.
    const QList<Case> cases{
        {"catalogue refused", Operation::catalog, ScriptedResponse::raw(503, "busy", "text/plain"),
         QStringLiteral("Ошибка загрузки: httpError(503, \"busy\")")},
        {"list refused", Operation::list, ScriptedResponse::raw(401, "expired", "text/plain"),
         QStringLiteral("Ошибка загрузки: httpError(401, \"expired\")")},
        {"list malformed", Operation::list, ScriptedResponse::malformedJson(),
         QStringLiteral("Ошибка загрузки: decodingError(")},
    };
    const auto peer =
        install(QJsonArray{catalogEntry("notes", "Заметки")}, QJsonArray{userRecord("notes", true)});
    const auto viewModel = makeViewModel();
    QCoro::waitFor(viewModel->load());
    const QList<IntegrationRow> loaded = viewModel->rows();
    ASSERT_EQ(loaded.size(), 1);
    // The catalogue changes before the failures begin. When just the list fails, the new catalogue
    // still arrives, so a load that applied half of its data would show "mail".
    peer->setCatalog(QJsonArray{catalogEntry("mail", "Почта")});

    for (const Case& item : cases) {
        // The scripted answer serves a single request, so each case fails once and the load after
        // the loop meets normal answers.
        peer->answerNext(item.operation, item.answer);
        QCoro::waitFor(viewModel->load());
        ASSERT_TRUE(viewModel->errorMessage()) << item.name;
        EXPECT_TRUE(viewModel->errorMessage()->startsWith(item.message))
            << item.name << ": " << viewModel->errorMessage()->toStdString();
        EXPECT_EQ(viewModel->rows(), loaded) << item.name;
        EXPECT_EQ(cachedRows(), loaded) << item.name;
        EXPECT_FALSE(viewModel->isLoading()) << item.name;
    }

    // The next successful load clears the message.
    QCoro::waitFor(viewModel->load());
    EXPECT_FALSE(viewModel->errorMessage());
    // The user's record for "notes" remains on the server but no longer has a catalogue entry, so
    // "mail" stands alone.
    EXPECT_EQ(namesOf(viewModel->rows()), QStringList{"mail"});
}

TEST_F(IntegrationsViewModelTest, WithoutATokenNothingIsSent)
{
    install(QJsonArray{catalogEntry("notes", "Заметки")});
    // A missing token and an empty one must lead to the same message and the same silence on the
    // network.
    for (const std::optional<QString>& token :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        const auto viewModel = makeViewModel(token);
        QCoro::waitFor(viewModel->load());
        EXPECT_EQ(viewModel->errorMessage(), QStringLiteral("Нет токена авторизации"));
        EXPECT_FALSE(viewModel->isLoading());
        QCoro::waitFor(viewModel->setEnabled(true, QStringLiteral("notes")));
        QCoro::waitFor(viewModel->updateConfig(QStringLiteral("notes"), {}));
        EXPECT_EQ(viewModel->errorMessage(), QStringLiteral("Нет токена авторизации"));
    }
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(IntegrationsViewModelTest, ASwitchIsFollowedByExactlyOneReload)
{
    const auto peer = install(QJsonArray{catalogEntry("notes", "Заметки"), catalogEntry("mail", "Почта")});
    const auto viewModel = makeViewModel();
    QCoro::waitFor(viewModel->load());
    server().clearRequests();
    QList<bool> loading;
    QObject::connect(viewModel.get(), &IntegrationsViewModel::isLoadingChanged,
                     [&loading](bool value) { loading.append(value); });

    QCoro::waitFor(viewModel->setEnabled(true, QStringLiteral("notes")));

    // One request for the switch and two for the reload. A second reload would make it five.
    ASSERT_EQ(requestCount(), 3);
    EXPECT_EQ(server().requests()[0].path, kViewModelBase + QStringLiteral("/notes/enable"));
    // The switch and its reload appear as a single loading period, so a listener sees no flicker
    // between them.
    EXPECT_EQ(loading, (QList<bool>{true, false}));
    EXPECT_TRUE(viewModel->rows().at(0).isEnabled);
    EXPECT_TRUE(cachedRows().at(0).isEnabled);
    EXPECT_FALSE(viewModel->rows().at(1).isEnabled);

    QCoro::waitFor(viewModel->setEnabled(false, QStringLiteral("notes")));
    // Index 3 is the first request of the second switch, because the first switch and its reload
    // took indexes 0 to 2.
    EXPECT_EQ(server().requests()[3].path, kViewModelBase + QStringLiteral("/notes/disable"));
    EXPECT_FALSE(viewModel->rows().at(0).isEnabled);
}

TEST_F(IntegrationsViewModelTest, AFailedSwitchOrSaveKeepsTheRowsAndDoesNotReload)
{
    struct Case
    {
        const char* name;
        std::function<QCoro::Task<>(IntegrationsViewModel&)> act;
        QString message;
    };
    // JSON has no way to write infinity, so this config fails while being encoded and never
    // becomes a request.
    const QJsonObject unwritable{{QStringLiteral("limit"), qInf()}};
    const QList<Case> cases{
        {"enable refused",
         [](IntegrationsViewModel& vm) { return vm.setEnabled(true, QStringLiteral("notes")); },
         QStringLiteral("Ошибка обновления интеграции: httpError(500, \"boom\")")},
        {"unknown integration",
         [](IntegrationsViewModel& vm) { return vm.setEnabled(false, QStringLiteral("missing")); },
         QStringLiteral("Ошибка обновления интеграции: httpError(404, \"{\"error\":\"not_found\"}\")")},
        {"save refused",
         [](IntegrationsViewModel& vm) { return vm.updateConfig(QStringLiteral("notes"), {}); },
         QStringLiteral("Ошибка сохранения настроек: httpError(500, \"boom\")")},
        {"settings JSON cannot hold",
         [unwritable](IntegrationsViewModel& vm) {
             return vm.updateConfig(QStringLiteral("notes"), unwritable);
         },
         QStringLiteral("Ошибка сохранения настроек: encodingFailed(")},
    };
    const auto peer = install(QJsonArray{catalogEntry("notes", "Заметки")});
    const auto viewModel = makeViewModel();
    QCoro::waitFor(viewModel->load());
    const QList<IntegrationRow> loaded = viewModel->rows();

    for (const Case& item : cases) {
        server().clearRequests();
        // Both failures are queued in every round, though a round meets at most one. The disable
        // of an unknown name gets its 404 and the encoding case its own error, without using
        // either.
        peer->answerNext(Operation::enable, ScriptedResponse::raw(500, "boom", "text/plain"));
        peer->answerNext(Operation::config, ScriptedResponse::raw(500, "boom", "text/plain"));
        QCoro::waitFor(item.act(*viewModel));
        ASSERT_TRUE(viewModel->errorMessage()) << item.name;
        EXPECT_TRUE(viewModel->errorMessage()->startsWith(item.message))
            << item.name << ": " << viewModel->errorMessage()->toStdString();
        EXPECT_EQ(viewModel->rows(), loaded) << item.name;
        // This path is asked for once per load, and requests to paths below it, such as the
        // refused enable, are not counted. An empty list therefore means no reload took place.
        EXPECT_TRUE(server().requests(kViewModelBase).isEmpty()) << item.name << ": reloaded";
    }
}

TEST_F(IntegrationsViewModelTest, SavedSettingsReachTheRowsThroughTheReload)
{
    install(QJsonArray{catalogEntry("notes", "Заметки")});
    const auto viewModel = makeViewModel();
    // Includes a fraction and a nested null. QJsonValue() is JSON null rather than an absent
    // value, so the key "a" must survive the round trip through server and cache.
    const QJsonObject config{{QStringLiteral("folder"), QStringLiteral("Работа")},
                             {QStringLiteral("limit"), 12.5},
                             {QStringLiteral("nested"), QJsonObject{{QStringLiteral("a"), QJsonValue()}}}};

    // No load comes first, so the row checked below can have come from nowhere but the reload
    // after the save.
    QCoro::waitFor(viewModel->updateConfig(QStringLiteral("notes"), config));

    const auto saved = server().lastRequest(kViewModelBase + QStringLiteral("/notes/config"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->jsonObject(), (QJsonObject{{QStringLiteral("config"), config}}));
    ASSERT_EQ(viewModel->rows().size(), 1);
    EXPECT_EQ(viewModel->rows().first().config, config);
    EXPECT_EQ(cachedRows().first().config, config);
}

// Covers two overlapping loads where the older answer arrives last. The newer one must win in the
// rows, the cache and the loading flag.
TEST_F(IntegrationsViewModelTest, ALoadStartedBeforeASwitchNeverPutsBackTheOldState)
{
    const auto peer = install(QJsonArray{catalogEntry("notes", "Заметки")});
    const auto viewModel = makeViewModel();
    // The first load's list is answered as the server stood before the switch, but long after.
    peer->delayNext(Operation::list, 1500);
    // A QCoro task starts running when it is called, so the request goes out without waiting on
    // it. The task is kept to be finished later.
    auto early = viewModel->load();
    // The switch must not start before the server has received the early request; otherwise that
    // request could be answered with the new state and the test would prove nothing.
    ASSERT_TRUE(waitUntil([] { return server().requests(kViewModelBase).size() == 1; }));

    QCoro::waitFor(viewModel->setEnabled(true, QStringLiteral("notes")));
    ASSERT_EQ(viewModel->rows().size(), 1);
    EXPECT_TRUE(viewModel->rows().first().isEnabled);
    // The early load is still unanswered here, but a superseded load must no longer hold the
    // loading flag.
    EXPECT_FALSE(viewModel->isLoading());

    QCoro::waitFor(std::move(early));
    // One request from the early load and one from the reload after the switch. The outdated
    // answer is dropped without fetching again.
    EXPECT_EQ(server().requests(kViewModelBase).size(), 2);
    EXPECT_TRUE(viewModel->rows().first().isEnabled);
    EXPECT_TRUE(cachedRows().first().isEnabled);
    EXPECT_FALSE(viewModel->isLoading());
    EXPECT_FALSE(viewModel->errorMessage());
}

TEST_F(IntegrationsViewModelTest, HasConfigNeedsAnObjectSchemaWithProperties)
{
    struct Case
    {
        const char* name;
        QJsonObject schema;
        bool hasConfig;
    };
    const QJsonObject one{{QStringLiteral("a"), QJsonObject()}};
    // The type is compared with its case, and "properties" must be a non-empty object. The
    // property's own schema may be empty, as the first case shows.
    const QList<Case> cases{
        {"object with one property", {{"type", "object"}, {"properties", one}}, true},
        {"empty properties", {{"type", "object"}, {"properties", QJsonObject()}}, false},
        {"capital O", {{"type", "Object"}, {"properties", one}}, false},
        {"no type", {{"properties", one}}, false},
        {"properties an array", {{"type", "object"}, {"properties", QJsonArray{1}}}, false},
        {"empty schema", {}, false},
    };
    for (const Case& item : cases) {
        // Nothing but the schema is set, so the answer depends on neither the name nor the stored
        // config.
        IntegrationRow row;
        row.configSchema = item.schema;
        EXPECT_EQ(row.hasConfig(), item.hasConfig) << item.name;
    }
}

} // namespace

namespace {

TEST_F(IntegrationsViewModelTest, ASecretSettingIsNeverWrittenToTheLog)
{
    const auto peer = install(QJsonArray{catalogEntry("notes", "Заметки")});
    const auto viewModel = makeViewModel();
    const QJsonObject config{{QStringLiteral("token"), QStringLiteral("s3cr3t-value")}};
    // The capture has to exist before the first save, so that it sees both the accepted and the
    // refused request.
    const LogCapture log("kestro.REST");

    QCoro::waitFor(viewModel->updateConfig(QStringLiteral("notes"), config));
    peer->answerNext(Operation::config, ScriptedResponse::raw(422, "rejected", "text/plain"));
    QCoro::waitFor(viewModel->updateConfig(QStringLiteral("notes"), config));

    ASSERT_TRUE(viewModel->errorMessage());
    EXPECT_FALSE(viewModel->errorMessage()->contains(QStringLiteral("s3cr3t")));
    // Without this check an empty log would let the loop below pass without examining anything.
    EXPECT_FALSE(log.messages().isEmpty());
    for (const QString& message : log.messages()) {
        EXPECT_FALSE(message.contains(QStringLiteral("s3cr3t"))) << message.toStdString();
    }
}

} // namespace
