/*
 * Tests how VoiceCommandsViewModel keeps three things in step: the list it shows, the local cache
 * and the server, played here by a CommandsPeer. Models start from the cache and are then loaded
 * from the server, whose list replaces both. Edits show at once and are undone in different ways
 * when refused: a switch flips back silently, an edit restores the old texts with a message, and a
 * delete reloads the list. Tests that record commandsChanged connect after the first load, so that
 * they see just the changes they cause.
 */
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"

#include "Services/Storage/LocalStore.h"

#include "ApiTestServer.h"
#include "CommandsPeer.h"
#include "Core/Base/UtcZone.h"
#include "FixedTokenSource.h"

#include <QCoroTask>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kCommandsBase = QStringLiteral("/api/voice-commands/commands");

QJsonObject commandJson(const QString& id, qint64 sortOrder, bool active = true)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), QStringLiteral("cmd_") + id},
                       {QStringLiteral("display_name"), QStringLiteral("Команда ") + id},
                       {QStringLiteral("description"), QStringLiteral("Описание ") + id},
                       {QStringLiteral("is_active"), active},
                       {QStringLiteral("sort_order"), sortOrder}};
}

// Mirrors commandJson field by field, for tests that need the record itself rather than the
// server's JSON.
CommandRecord record(const QString& id, qint64 sortOrder, bool active = true)
{
    return CommandRecord{id,
                         QStringLiteral("cmd_") + id,
                         QStringLiteral("Команда ") + id,
                         QStringLiteral("Описание ") + id,
                         active,
                         sortOrder};
}

QStringList ids(const QList<CommandRecord>& commands)
{
    QStringList result;
    for (const CommandRecord& command : commands) {
        result.append(command.id);
    }
    return result;
}

QStringList cachedIds(LocalStore& store)
{
    QStringList result;
    for (const CachedVoiceCommand& row : VoiceCommandCache(store).all()) {
        result.append(row.id);
    }
    // Sorting frees the comparisons from the order in which the cache returns its rows, so they
    // check which commands are stored and nothing about their sequence.
    std::sort(result.begin(), result.end());
    return result;
}

class VoiceCommandsViewModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server().clearRequests();
        server().acceptToken(QStringLiteral("token-1"));
        // The seed is out of order on purpose: c3 comes before c1, while the loaded list is
        // expected as c1, c3.
        m_peer = CommandsPeer::install(server(), QJsonArray{commandJson("c3", 3), commandJson("c1", 1)});
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    std::unique_ptr<VoiceCommandsViewModel>
    makeModel(std::optional<QString> token = QStringLiteral("token-1"))
    {
        // Each model gets its own cache object over the same m_store, so a later model, or a cache
        // built in a test, sees what an earlier one saved. The clock reads m_now at every call, so
        // a test moves time by assigning to it, without sleeping.
        return std::make_unique<VoiceCommandsViewModel>(fixedTokenSource(std::move(token)),
                                                        CommandsAPIClient(ApiTestServer::restClient()),
                                                        VoiceCommandCache(m_store), [this] { return m_now; });
    }

    qsizetype listRequests() const { return server().requests(kCommandsBase).size(); }

    LocalStore m_store{QStringLiteral(":memory:")};
    std::shared_ptr<CommandsPeer> m_peer;
    // A fixed start time keeps the age checks independent of the real clock.
    QDateTime m_now = QDateTime(QDate(2026, 12, 1), QTime(12, 0), utcZone());
};

TEST_F(VoiceCommandsViewModelTest, StartsFromTheCacheBySortOrderThenTakesTheServersOrder)
{
    VoiceCommandCache(m_store).replaceCachedCommands({record("b", 3), record("a", 1), record("c", 2)});
    auto model = makeModel();
    // Before any request the cached rows are sorted by sort_order: a is 1, c is 2 and b is 3,
    // although b was stored first.
    EXPECT_EQ(ids(model->commands()), (QStringList{"a", "c", "b"}));
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->errorMessage().isEmpty());

    server().respondJson(
        "GET", kCommandsBase, 200,
        QJsonObject{{QStringLiteral("commands"),
                     QJsonArray{commandJson("z", 3), commandJson("y", 1), commandJson("x", 2)}}});
    QCoro::waitFor(model->load());

    // The server's sequence is kept as sent, even though the sort orders 3, 1, 2 would put y
    // first. The cache ends up with the new ids alone, so a, b and c are gone.
    EXPECT_EQ(ids(model->commands()), (QStringList{"z", "y", "x"}));
    EXPECT_EQ(cachedIds(m_store), (QStringList{"x", "y", "z"}));
    EXPECT_FALSE(model->isLoading());
}

TEST_F(VoiceCommandsViewModelTest, LoadsAgainOnlyAfterThirtySecondsOrAFailure)
{
    auto model = makeModel();
    QCoro::waitFor(model->loadIfNeeded());
    EXPECT_EQ(listRequests(), 1);

    // Ten seconds after a good load the list is still fresh and nothing is sent. The next step
    // adds twenty, which makes exactly thirty, and that already counts as stale.
    m_now = m_now.addSecs(10);
    QCoro::waitFor(model->loadIfNeeded());
    EXPECT_EQ(listRequests(), 1);

    m_now = m_now.addSecs(20);
    m_peer->failures().failNext("GET", kCommandsBase, ScriptedResponse::raw(500, "down"));
    QCoro::waitFor(model->loadIfNeeded());
    EXPECT_EQ(listRequests(), 2);

    // The clock has not moved, so only the failure just before explains the third request. Its
    // success also clears the error message.
    QCoro::waitFor(model->loadIfNeeded());
    EXPECT_EQ(listRequests(), 3);
    EXPECT_TRUE(model->errorMessage().isEmpty());
}

TEST_F(VoiceCommandsViewModelTest, ALoadFailureIsWordedByItsKindAndKeepsTheList)
{
    const QString connection = QStringLiteral("Нет соединения: ");
    // Expected texts that end in ": " are prefixes, because the detail after them comes from lower
    // layers. The rest must match in full, including those that end in a dash because the body is
    // absent or is not valid UTF-8.
    const QList<std::tuple<const char*, ScriptedResponse, QString>> cases{
        {"refused", ScriptedResponse::raw(403, "forbidden", "text/plain"),
         QStringLiteral("Ошибка сервера: HTTP 403 — forbidden")},
        {"refused without a body", ScriptedResponse::raw(404, ""),
         QStringLiteral("Ошибка сервера: HTTP 404 — ")},
        {"not UTF-8", ScriptedResponse::raw(403, "\xff\xfe"), QStringLiteral("Ошибка сервера: HTTP 403 — ")},
        {"cut", ScriptedResponse::dropped(), connection},
        {"undecodable", ScriptedResponse::malformedJson(), QStringLiteral("Ошибка: ")},
    };
    for (const auto& [name, response, text] : cases) {
        auto model = makeModel();
        // A good load comes first, so there is a list for the failure to leave in place.
        QCoro::waitFor(model->load());
        // The network layer sends a request again once after a connection is cut.
        m_peer->failures().failNext("GET", kCommandsBase, response, 2);
        QCoro::waitFor(model->load());
        if (text.endsWith(QStringLiteral(": "))) {
            EXPECT_TRUE(model->errorMessage().startsWith(text))
                << name << ": " << model->errorMessage().toStdString();
            // Something must follow the prefix, so a message without any detail fails the test.
            EXPECT_GT(model->errorMessage().size(), text.size()) << name;
        } else {
            EXPECT_EQ(model->errorMessage(), text) << name;
        }
        EXPECT_EQ(ids(model->commands()), (QStringList{"c1", "c3"})) << name;
        EXPECT_FALSE(model->isLoading()) << name;
        // Two failures are scripted, but only a cut connection uses up both. A leftover would
        // otherwise hit the first load of the next case, which has to succeed.
        m_peer->failures().clear();
    }
}

TEST_F(VoiceCommandsViewModelTest, WithoutATokenNothingIsSentAndOnlyALoadSaysSo)
{
    auto model = makeModel(QString());
    const CommandRecord shown = record("c1", 1);
    QCoro::waitFor(model->toggle(shown));
    QCoro::waitFor(model->create(QStringLiteral("A"), QStringLiteral("B")));
    QCoro::waitFor(model->update(shown, QStringLiteral("A"), QStringLiteral("B")));
    QCoro::waitFor(model->remove(shown));
    // The four edits return without a request and without a message; a load is the one action here
    // that reports the missing token.
    EXPECT_TRUE(model->errorMessage().isEmpty());

    QCoro::waitFor(model->load());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Нет токена авторизации"));
    EXPECT_FALSE(model->isLoading());
    // Asking for requests without a path covers the whole log, so a call to any other address
    // would show up too.
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(VoiceCommandsViewModelTest, ARefusedSwitchFlipsBackSilentlyAndAnAcceptedOneReachesTheCache)
{
    auto model = makeModel();
    QCoro::waitFor(model->load());
    QList<bool> shownFlags;
    QObject::connect(
        model.get(), &VoiceCommandsViewModel::commandsChanged,
        [&](const QList<CommandRecord>& commands) { shownFlags.append(commands.first().is_active); });

    m_peer->failures().failNext("PUT", kCommandsBase + "/c1", ScriptedResponse::raw(500, "no"));
    QCoro::waitFor(model->toggle(model->commands().first()));
    // The two signals are the switch shown at once and its return after the refusal. An empty
    // error message confirms that the return is silent.
    EXPECT_EQ(shownFlags, (QList<bool>{false, true}));
    EXPECT_TRUE(model->errorMessage().isEmpty());

    // The scripted failure applied to one PUT, so the same switch is now accepted and stays off.
    QCoro::waitFor(model->toggle(model->commands().first()));
    EXPECT_FALSE(model->commands().first().is_active);
    EXPECT_FALSE(VoiceCommandCache(m_store).all().isEmpty());
    const auto cached = VoiceCommandCache(m_store).all();
    // The row is looked up by id because the position in the cache is not something to count on.
    const auto row = std::find_if(cached.begin(), cached.end(), [](const auto& r) { return r.id == "c1"; });
    ASSERT_NE(row, cached.end());
    EXPECT_FALSE(row->isActive);
}

TEST_F(VoiceCommandsViewModelTest, ARefusedEditPutsTheOldTextsBackWithAMessage)
{
    auto model = makeModel();
    QCoro::waitFor(model->load());
    // A copy is taken because the list in the model changes during the update, and it serves both
    // as the argument and as the expected result.
    const CommandRecord before = model->commands().first();
    QStringList shownNames;
    QObject::connect(
        model.get(), &VoiceCommandsViewModel::commandsChanged,
        [&](const QList<CommandRecord>& commands) { shownNames.append(commands.first().display_name); });

    m_peer->failures().failNext("PUT", kCommandsBase + "/c1", ScriptedResponse::raw(422, "no"));
    QCoro::waitFor(model->update(before, QStringLiteral("Новое"), QStringLiteral("Текст")));

    // The new name appears before the server answers, then the old one returns. The next check
    // compares whole records, so the description and the remaining fields must be restored too.
    EXPECT_EQ(shownNames, (QStringList{QStringLiteral("Новое"), before.display_name}));
    EXPECT_EQ(model->commands().first(), before);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Не удалось обновить команду"));

    QCoro::waitFor(model->update(before, QStringLiteral("Новое"), QStringLiteral("Текст")));
    EXPECT_EQ(model->commands().first().display_name, QStringLiteral("Новое"));
    // The peer holds its commands in the seeded order, c3 then c1, so c1 is last there although it
    // is first in the model.
    EXPECT_EQ(m_peer->commands().last().value(QStringLiteral("display_name")).toString(),
              QStringLiteral("Новое"));
}

TEST_F(VoiceCommandsViewModelTest, ACreatedCommandGoesLastAndARefusedOneIsReported)
{
    auto model = makeModel();
    QCoro::waitFor(model->load());
    QCoro::waitFor(model->create(QStringLiteral("Список"), QStringLiteral("Оформи списком")));
    // Two seeded commands and the new one make three; ASSERT stops the test here if the creation
    // failed, before last() is read as the new command.
    ASSERT_EQ(model->commands().size(), 3);
    EXPECT_EQ(model->commands().last().display_name, QStringLiteral("Список"));
    EXPECT_EQ(cachedIds(m_store).size(), 3);

    m_peer->failures().failNext("POST", kCommandsBase, ScriptedResponse::raw(500, "no"));
    QCoro::waitFor(model->create(QStringLiteral("Ещё"), QStringLiteral("Текст")));
    // The refused command must not linger in the list, which still holds the three from before.
    EXPECT_EQ(model->commands().size(), 3);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Не удалось создать команду"));
}

TEST_F(VoiceCommandsViewModelTest, ARefusedDeleteReloadsTheListAndTheCommandComesBack)
{
    auto model = makeModel();
    QCoro::waitFor(model->load());
    QStringList shown;
    QObject::connect(model.get(), &VoiceCommandsViewModel::commandsChanged,
                     [&](const QList<CommandRecord>& commands) { shown.append(ids(commands).join(',')); });

    m_peer->failures().failNext("DELETE", kCommandsBase + "/c1", ScriptedResponse::raw(500, "no"));
    QCoro::waitFor(model->remove(model->commands().first()));
    // c1 disappears at once, leaving "c3", and after the refusal the reloaded list brings it back
    // in its place: "c1,c3".
    EXPECT_EQ(shown, (QStringList{"c3", "c1,c3"}));

    QCoro::waitFor(model->remove(model->commands().first()));
    EXPECT_EQ(ids(model->commands()), QStringList{"c3"});
    // An accepted delete also removes the row from the cache, so the command would not reappear in
    // a model started from it.
    EXPECT_EQ(cachedIds(m_store), QStringList{"c3"});
}

} // namespace
