/*
 * Runs the app style store against a local test server and checks three views of the same data:
 * the store's groups, the server's copy and the style index that decides about badges. Each test
 * starts from three loaded groups, the last of them the catch-all. Edits show in the store and the
 * index before the server has answered, so much of the work here scripts refusals and checks what
 * is put back. Delayed refusals let a second edit finish in between, which shows that a rollback
 * touches one group and not the whole list.
 */
#include "Features/MyStyle/AppStyles/AppStylesStore.h"

#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/AppStyles/AppStylesAPIClient.h"

#include "ApiTestServer.h"
#include "AppStylesPeer.h"
#include "FixedTokenSource.h"

#include <QCoroTask>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

const QString kBase = QStringLiteral("/api/voice-commands/app-styles");

// Uses the upper-cased identifier as the name, the same rule as app() below, so both describe an
// application identically.
QJsonObject appJson(const QString& bundleID)
{
    return QJsonObject{{QStringLiteral("bundle_id"), bundleID}, {QStringLiteral("name"), bundleID.toUpper()}};
}

// Groups start enabled and with a non-blank prompt, which is what makes their applications show a
// badge in the index.
QJsonObject groupJson(const QString& id, const QStringList& apps, bool isRest = false)
{
    QJsonArray array;
    for (const QString& app : apps) {
        array.append(appJson(app));
    }
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), QStringLiteral("Группа ") + id},
                       {QStringLiteral("prompt"), "Коротко"},
                       {QStringLiteral("is_enabled"), true},
                       {QStringLiteral("is_rest"), isRest},
                       {QStringLiteral("apps"), array}};
}

AppRef app(const QString& bundleID)
{
    return AppRef{bundleID, bundleID.toUpper()};
}

// Group id and its applications' identifiers, in list order: "mail:thunderbird".
QStringList layout(const QList<AppStyleGroup>& groups)
{
    // A group without applications still gives an entry, such as "rest:", so the positions match
    // those in the group list.
    QStringList result;
    for (const AppStyleGroup& group : groups) {
        QStringList apps;
        for (const AppRef& app : group.apps) {
            apps.append(app.bundleID);
        }
        result.append(group.id + QLatin1Char(':') + apps.join(QLatin1Char(',')));
    }
    return result;
}

class AppStylesStoreTest : public ::testing::Test
{
protected:
    // The server is shared by all tests, so requests left from an earlier one are cleared before
    // any are counted. The accepted token must equal the one given to the client, and the peer
    // must be in place before load() asks it for the groups.
    void SetUp() override
    {
        server().clearRequests();
        server().acceptToken(QStringLiteral("token-1"));
        m_peer = AppStylesPeer::install(server(), QJsonArray{groupJson("mail", {"thunderbird"}),
                                                             groupJson("code", {"code", "emacs"}),
                                                             groupJson("rest", {}, true)});
        m_store = std::make_unique<AppStylesStore>(
            std::make_unique<AppStylesAPIClient>(ApiTestServer::restClient(),
                                                 fixedTokenSource(QStringLiteral("token-1"))),
            &m_index);
        QCoro::waitFor(m_store->load());
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    // Declared before the store, which is given its address: members are destroyed in reverse
    // order, so the index outlives the store.
    AppStyleIndex m_index{ApiTestServer::restClient()};
    std::shared_ptr<AppStylesPeer> m_peer;
    std::unique_ptr<AppStylesStore> m_store;
};

TEST_F(AppStylesStoreTest, LoadsOnceAndCreatesNewGroupsBeforeTheCatchAllGroup)
{
    EXPECT_EQ(layout(m_store->groups()), (QStringList{"mail:thunderbird", "code:code,emacs", "rest:"}));
    EXPECT_TRUE(m_index.showsBadge(QStringLiteral("emacs")));
    QCoro::waitFor(m_store->loadIfNeeded());
    // The one request is the load in SetUp; loadIfNeeded() sent none.
    EXPECT_EQ(server().requests(kBase).size(), 1);

    const auto created = QCoro::waitFor(m_store->createGroup());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, QStringLiteral("Новая группа"));
    // Index 2 is the place after "mail" and "code" and before the catch-all group, which stays
    // last.
    EXPECT_EQ(m_store->groups().at(2).id, created->id);
    EXPECT_TRUE(m_store->groups().last().isRest);

    m_peer->failures().failNext("POST", kBase, ScriptedResponse::raw(500, "no"));
    EXPECT_FALSE(QCoro::waitFor(m_store->createGroup()));
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось создать группу"));
    // Three loaded groups and the one created above; the refused creation leaves no placeholder
    // behind.
    EXPECT_EQ(m_store->groups().size(), 4);
}

TEST_F(AppStylesStoreTest, AFailedLoadKeepsTheGroupsAndIsTriedAgain)
{
    // Two GETs are dropped, so one repeat of the request within load() would not hide the failure.
    m_peer->failures().failNext("GET", kBase, ScriptedResponse::dropped(), 2);
    QCoro::waitFor(m_store->load());
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось загрузить группы"));
    EXPECT_EQ(m_store->groups().size(), 3);
    EXPECT_FALSE(m_store->isLoading());

    QCoro::waitFor(m_store->load());
    EXPECT_TRUE(m_store->errorMessage().isEmpty());
}

TEST_F(AppStylesStoreTest, AnEditRefreshesTheStyleIndexAndARefusedOneRestoresOnlyThatGroup)
{
    // Works on a copy: the store learns of the change when the whole group is passed to update().
    AppStyleGroup mail = *m_store->group(QStringLiteral("mail"));
    mail.isEnabled = false;
    QCoro::waitFor(m_store->update(mail));
    EXPECT_FALSE(m_index.showsBadge(QStringLiteral("thunderbird")));
    EXPECT_FALSE(m_peer->groups().first().value(QStringLiteral("is_enabled")).toBool());

    mail.isEnabled = true;
    mail.prompt = QStringLiteral("Деловой тон");
    QCoro::waitFor(m_store->update(mail));
    EXPECT_TRUE(m_index.showsBadge(QStringLiteral("thunderbird")));

    AppStyleGroup blank = mail;
    blank.prompt = QStringLiteral("  ");
    // The 200 ms delay keeps this refusal pending while the other group is edited and saved below.
    m_peer->failures().failNext("PUT", kBase + "/mail", ScriptedResponse::raw(500, "no").withDelay(200));
    // The task starts running at the call and is awaited further down, so two updates overlap.
    auto refused = m_store->update(blank);
    AppStyleGroup code = *m_store->group(QStringLiteral("code"));
    code.name = QStringLiteral("Редакторы");
    QCoro::waitFor(m_store->update(code));
    QCoro::waitFor(std::move(refused));

    // Restoring a snapshot of the full list would bring the prompt back too, but would lose the
    // new name of "code".
    EXPECT_EQ(m_store->group(QStringLiteral("mail"))->prompt, QStringLiteral("Деловой тон"));
    EXPECT_EQ(m_store->group(QStringLiteral("code"))->name, QStringLiteral("Редакторы"));
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось сохранить группу"));
    EXPECT_TRUE(m_index.showsBadge(QStringLiteral("thunderbird")));
}

TEST_F(AppStylesStoreTest, MovingAnApplicationLeavesItInExactlyOneGroup)
{
    QCoro::waitFor(m_store->add(app("emacs"), QStringLiteral("mail")));
    // Adding to one group also takes the application out of its former one.
    EXPECT_EQ(layout(m_store->groups()), (QStringList{"mail:thunderbird,emacs", "code:code", "rest:"}));
    EXPECT_EQ(m_store->groupName(QStringLiteral("emacs")), QStringLiteral("Группа mail"));

    const QStringList before = layout(m_store->groups());
    // A move saves two groups, so either request can be refused. In both cases the two groups must
    // return to their former state, including the order of applications.
    const QList<std::pair<const char*, QString>> failing{
        {"the target refuses", kBase + "/code"},
        {"the old group refuses", kBase + "/mail"},
    };
    for (const auto& [name, path] : failing) {
        m_peer->failures().failNext("PUT", path, ScriptedResponse::raw(500, "no"));
        QCoro::waitFor(m_store->add(app("emacs"), QStringLiteral("code")));
        EXPECT_EQ(layout(m_store->groups()), before) << name;
        EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось сохранить группу")) << name;
        // Drops a failure that was not used up, so it cannot strike in the next round.
        m_peer->failures().clear();
    }
    // Reads the groups afresh: the server must have been set back as well, not just the list in
    // memory.
    QCoro::waitFor(m_store->load());
    EXPECT_EQ(layout(m_store->groups()), before);
}

TEST_F(AppStylesStoreTest, ARemovedApplicationLeavesTheIndex)
{
    QCoro::waitFor(m_store->remove(app("code"), QStringLiteral("code")));
    EXPECT_EQ(layout(m_store->groups()).at(1), QStringLiteral("code:emacs"));
    // No group holds the application any more, so nothing gives it a style.
    EXPECT_FALSE(m_index.showsBadge(QStringLiteral("code")));
}

TEST_F(AppStylesStoreTest, ARefusedDeletionPutsBackOnlyThatGroup)
{
    const AppStyleGroup rest = m_store->groups().last();
    // The catch-all group cannot be deleted; the store declines by itself and sends no request.
    QCoro::waitFor(m_store->deleteGroup(rest));
    EXPECT_EQ(m_store->groups().size(), 3);
    EXPECT_TRUE(server().requests(kBase + "/rest").isEmpty());

    m_peer->failures().failNext("DELETE", kBase + "/code", ScriptedResponse::raw(500, "no").withDelay(200));
    auto refused = m_store->deleteGroup(*m_store->group(QStringLiteral("code")));
    // Checked before the refusal arrives: the group's applications leave the index at once, not
    // after the reply.
    EXPECT_FALSE(m_index.showsBadge(QStringLiteral("emacs")));
    AppStyleGroup mail = *m_store->group(QStringLiteral("mail"));
    mail.name = QStringLiteral("Почта");
    QCoro::waitFor(m_store->update(mail));
    QCoro::waitFor(std::move(refused));

    // The group returns to its old place between the other two instead of being appended, and the
    // rename made meanwhile survives.
    EXPECT_EQ(layout(m_store->groups()), (QStringList{"mail:thunderbird", "code:code,emacs", "rest:"}));
    EXPECT_EQ(m_store->group(QStringLiteral("mail"))->name, QStringLiteral("Почта"));
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось удалить группу"));
    EXPECT_TRUE(m_index.showsBadge(QStringLiteral("emacs")));

    // The scripted refusal is spent, so the same deletion now goes through.
    QCoro::waitFor(m_store->deleteGroup(*m_store->group(QStringLiteral("code"))));
    EXPECT_EQ(layout(m_store->groups()), (QStringList{"mail:thunderbird", "rest:"}));
}

} // namespace
