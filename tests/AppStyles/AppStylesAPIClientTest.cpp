/*
 * Awaits each operation of AppStylesAPIClient with QCoro::waitFor and compares both the parsed
 * result and the request that the local server recorded. groupJson() and group() build the same
 * group in its wire form and its in-memory form, so an answer made with one must compare equal to
 * the other. Most tests script a single fixed answer; the last one runs a whole sequence against
 * AppStylesPeer, where each call sees what the earlier ones changed.
 */
#include "Services/AppStyles/AppStylesAPIClient.h"

#include "ApiTestServer.h"
#include "AppStylesPeer.h"
#include "FixedTokenSource.h"

#include <QCoroTask>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Kind = RestError::Kind;

const QString kStylesBase = QStringLiteral("/api/voice-commands/app-styles");

// Carries a "position" key that group() has no counterpart for, so the equality checks also show
// that unknown keys are ignored.
QJsonObject groupJson(const QString& id, bool isRest = false)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), QStringLiteral("Почта")},
        {QStringLiteral("prompt"), QStringLiteral("Вежливо")},
        {QStringLiteral("is_enabled"), true},
        {QStringLiteral("is_rest"), isRest},
        {QStringLiteral("apps"),
         QJsonArray{QJsonObject{{QStringLiteral("bundle_id"), QStringLiteral("org.gnome.Evolution")},
                                {QStringLiteral("name"), QStringLiteral("Evolution")}},
                    QJsonObject{{QStringLiteral("bundle_id"), QStringLiteral("thunderbird")},
                                {QStringLiteral("name"), QStringLiteral("Thunderbird")}}}},
        {QStringLiteral("position"), 3}};
}

// Has to stay in step with groupJson(): same name, prompt, flag and the same two apps in the same
// order. A change in one alone breaks the comparisons.
AppStyleGroup group(const QString& id, bool isRest = false)
{
    return AppStyleGroup{id,
                         QStringLiteral("Почта"),
                         {AppRef{QStringLiteral("org.gnome.Evolution"), QStringLiteral("Evolution")},
                          AppRef{QStringLiteral("thunderbird"), QStringLiteral("Thunderbird")}},
                         true,
                         QStringLiteral("Вежливо"),
                         isRest};
}

// The coroutine takes the token by value, so it never reads the closure that started it.
class AppStylesAPIClientTest : public ::testing::Test
{
protected:
    // Lets a test read lastRequest() or expect an empty request list without seeing traffic from
    // the test before it.
    void SetUp() override { server().clearRequests(); }

    static TestServer& server() { return ApiTestServer::instance(); }

    AppStylesAPIClient m_client{ApiTestServer::restClient(), fixedTokenSource(QStringLiteral("token-1"))};
};

TEST_F(AppStylesAPIClientTest, ListMapsEveryGroupInTheServersOrder)
{
    server().respondJson(
        "GET", kStylesBase, 200,
        QJsonObject{{QStringLiteral("groups"), QJsonArray{groupJson("g2"), groupJson("rest", true)}}});

    const auto groups = QCoro::waitFor(m_client.list());

    ASSERT_TRUE(groups) << groups.error().text().toStdString();
    // QList compares element by element, so this checks the order as well as the content.
    EXPECT_EQ(*groups, (QList<AppStyleGroup>{group("g2"), group("rest", true)}));
    EXPECT_EQ(server().lastRequest(kStylesBase)->header("authorization"), QByteArray("Bearer token-1"));
}

TEST_F(AppStylesAPIClientTest, AMalformedGroupFailsTheWholeList)
{
    // Each variant breaks one thing in an otherwise valid group: a missing flag, a number in place
    // of a boolean, an app with a name but no bundle ID.
    QJsonObject noRest = groupJson("g2");
    noRest.remove(QStringLiteral("is_rest"));
    QJsonObject numericFlag = groupJson("g3");
    numericFlag.insert(QStringLiteral("is_enabled"), 1);
    QJsonObject badApp = groupJson("g4");
    badApp.insert(QStringLiteral("apps"),
                  QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("x")}}});
    // The first case puts the broken group after a good one, so returning just the readable groups
    // would fail the test. The last has an array, but under the wrong key.
    const QList<std::pair<const char*, QJsonObject>> cases{
        {"no is_rest", QJsonObject{{QStringLiteral("groups"), QJsonArray{groupJson("g1"), noRest}}}},
        {"is_enabled as 1", QJsonObject{{QStringLiteral("groups"), QJsonArray{numericFlag}}}},
        {"app without bundle_id", QJsonObject{{QStringLiteral("groups"), QJsonArray{badApp}}}},
        {"no groups", QJsonObject{{QStringLiteral("items"), QJsonArray{}}}}};
    for (const auto& [name, answer] : cases) {
        server().respondJson("GET", kStylesBase, 200, answer);
        const auto groups = QCoro::waitFor(m_client.list());
        ASSERT_FALSE(groups) << name;
        EXPECT_EQ(groups.error().kind, Kind::decodingError) << name;
    }
    // Text that isn't JSON at all ends in the same error kind as JSON of the wrong shape.
    server().respondJson("GET", kStylesBase, 200, QByteArray("{\"groups\": [}"));
    EXPECT_EQ(QCoro::waitFor(m_client.list()).error().kind, Kind::decodingError);
    // An empty array is a valid answer and gives an empty list; only a missing or malformed one is
    // an error.
    server().respondJson("GET", kStylesBase, 200, QJsonObject{{QStringLiteral("groups"), QJsonArray()}});
    EXPECT_TRUE(QCoro::waitFor(m_client.list())->isEmpty());
}

TEST_F(AppStylesAPIClientTest, CreateSendsTheNameAndGivesTheServersGroup)
{
    server().respondJson("POST", kStylesBase, 201, groupJson("new"));

    const auto created = QCoro::waitFor(m_client.create(QString()));

    ASSERT_TRUE(created);
    // The answer's name differs from the one sent, so equality here proves that the result comes
    // from the response and not from the argument.
    EXPECT_EQ(*created, group("new"));
    // Compares the whole body, so sending any further field on creation would fail.
    EXPECT_EQ(server().lastRequest(kStylesBase)->jsonObject(),
              (QJsonObject{{QStringLiteral("name"), QString()}}));
    EXPECT_EQ(server().lastRequest(kStylesBase)->header("content-type"), QByteArray("application/json"));
}

TEST_F(AppStylesAPIClientTest, UpdateSendsTheAppsExceptForTheCatchAllGroup)
{
    // One prefix route answers for both /g1 and /rest, always with a group called "stored". That
    // id differs from the ones sent, which shows that update() returns what the server answered.
    server().routePrefix("PUT", kStylesBase + QLatin1Char('/'), [](const RecordedRequest&) {
        return ScriptedResponse::json(200, groupJson("stored"));
    });
    AppStyleGroup empty = group("g1");
    empty.apps.clear();
    empty.isEnabled = false;

    const auto ordinary = QCoro::waitFor(m_client.update(empty));
    // Taken before the next call, since last() would then be the catch-all group's request.
    const auto ordinaryRequest = server().requests().last();
    const auto rest = QCoro::waitFor(m_client.update(group("rest", true)));
    const auto restRequest = server().requests().last();

    ASSERT_TRUE(ordinary);
    EXPECT_EQ(*ordinary, group("stored"));
    EXPECT_EQ(ordinaryRequest.path, kStylesBase + QStringLiteral("/g1"));
    // Cleared apps go out as an explicit empty array, not as a missing key. The id travels only in
    // the path, and is_rest isn't sent.
    EXPECT_EQ(ordinaryRequest.jsonObject(),
              (QJsonObject{{QStringLiteral("name"), QStringLiteral("Почта")},
                           {QStringLiteral("prompt"), QStringLiteral("Вежливо")},
                           {QStringLiteral("is_enabled"), false},
                           {QStringLiteral("apps"), QJsonArray()}}));
    ASSERT_TRUE(rest);
    EXPECT_EQ(restRequest.path, kStylesBase + QStringLiteral("/rest"));
    // group("rest", true) does hold two apps, yet the body has no "apps" key: the isRest flag
    // decides this, not an empty list.
    EXPECT_EQ(restRequest.jsonObject(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Почта")},
                                                     {QStringLiteral("prompt"), QStringLiteral("Вежливо")},
                                                     {QStringLiteral("is_enabled"), true}}));
}

TEST_F(AppStylesAPIClientTest, DeleteSucceedsOnAnyTwoHundredWhateverTheBody)
{
    const QString item = kStylesBase + QStringLiteral("/g1");
    // One answer has no body and the other isn't JSON, so remove() would fail here if it tried to
    // decode what it gets.
    for (const auto& [status, body] :
         {std::pair{204, QByteArray()}, std::pair{200, QByteArray("<html>ok</html>")}}) {
        server().respondJson("DELETE", item, status, body);
        EXPECT_TRUE(QCoro::waitFor(m_client.remove(QStringLiteral("g1")))) << status;
    }
}

TEST_F(AppStylesAPIClientTest, RefusedStatusesAndMissingTokensFail)
{
    server().respondJson("GET", kStylesBase, 503, QByteArray("maintenance"));
    const auto refused = QCoro::waitFor(m_client.list());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), RestError::badServerResponse(503));

    // Drops the refused list request above, so that the final check counts only the calls of the
    // signed-out client.
    server().clearRequests();
    AppStylesAPIClient signedOut(ApiTestServer::restClient(), fixedTokenSource(std::nullopt));
    // A braced list is evaluated from left to right, so the four calls run one after another.
    const QList<Kind> kinds{QCoro::waitFor(signedOut.list()).error().kind,
                            QCoro::waitFor(signedOut.create(QStringLiteral("a"))).error().kind,
                            QCoro::waitFor(signedOut.update(group("g1"))).error().kind,
                            QCoro::waitFor(signedOut.remove(QStringLiteral("g1"))).error().kind};
    EXPECT_EQ(kinds, QList<Kind>(4, Kind::userAuthenticationRequired));
    // Without a token the operations fail before anything is sent.
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(AppStylesAPIClientTest, AnIdentifierThatNamesNoGroupIsRefused)
{
    // As a path segment ".." would point at the parent of the collection, and an empty id would
    // leave just the collection's path with a slash. Both are turned down before a request is
    // made.
    EXPECT_EQ(QCoro::waitFor(m_client.remove(QStringLiteral(".."))).error().kind, Kind::badURL);
    EXPECT_EQ(QCoro::waitFor(m_client.update(group(QString()))).error().kind, Kind::badURL);
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(AppStylesAPIClientTest, EveryOperationWorksAgainstTheServersGroups)
{
    server().acceptToken(QStringLiteral("token-1"));
    // The peer starts with the catch-all group alone, so whatever else it holds later was created
    // by this test.
    AppStylesPeer::install(server(), QJsonArray{groupJson("rest", true)});

    const auto created = QCoro::waitFor(m_client.create(QStringLiteral("Код")));
    // Checked at once because the next steps copy the created group and use its id. The other
    // results are gathered first and checked at the end.
    ASSERT_TRUE(created);
    AppStyleGroup edited = *created;
    edited.prompt = QStringLiteral("Технично");
    edited.apps = {AppRef{QStringLiteral("code"), QStringLiteral("VS Code")}};
    const auto updated = QCoro::waitFor(m_client.update(edited));
    AppStyleGroup rest = group("rest", true);
    // Differs from the apps the peer holds, so the check below can tell whether the local list had
    // any effect.
    rest.apps = {AppRef{QStringLiteral("ignored"), QStringLiteral("Ignored")}};
    rest.prompt = QStringLiteral("Для всех");
    const auto restUpdated = QCoro::waitFor(m_client.update(rest));
    const auto restRemoved = QCoro::waitFor(m_client.remove(QStringLiteral("rest")));
    const auto removed = QCoro::waitFor(m_client.remove(created->id));
    const auto listed = QCoro::waitFor(m_client.list());

    EXPECT_EQ(created->name, QStringLiteral("Код"));
    EXPECT_TRUE(created->apps.isEmpty());
    ASSERT_TRUE(updated);
    // The whole group makes the round trip, including the id the server gave it and the fields
    // left unedited.
    EXPECT_EQ(*updated, edited);
    ASSERT_TRUE(restUpdated);
    EXPECT_EQ(restUpdated->prompt, QStringLiteral("Для всех"));
    EXPECT_EQ(restUpdated->apps, group("rest", true).apps)
        << "the catch-all group's applications are the server's";
    // The server refuses to delete the catch-all group, which is why one group is still listed
    // after both removals.
    EXPECT_EQ(restRemoved.error(), RestError::badServerResponse(409));
    EXPECT_TRUE(removed);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1);
    EXPECT_TRUE(listed->first().isRest);
}

} // namespace
