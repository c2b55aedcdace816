#include "Services/Dictionary/DictionaryAPIClient.h"

#include "ApiTestServer.h"
#include "DictionaryPeer.h"
#include "FixedTokenSource.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Kind = RestError::Kind;
using Error = DictionaryProviding::Error;

const QString kBase = QStringLiteral("/api/voice-commands/dictionary");

QJsonObject entryJson(const QString& id, const QJsonValue& kind = QStringLiteral("term"))
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("heard"), QStringLiteral("кестро")},
                       {QStringLiteral("replacement"), QStringLiteral("Kestro")},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("is_enabled"), true},
                       {QStringLiteral("updated_at"), QStringLiteral("2026-01-01")}};
}

DictionaryEntry entry(const QString& id, DictionaryEntry::Kind kind = DictionaryEntry::Kind::term)
{
    return DictionaryEntry{id, QStringLiteral("кестро"), QStringLiteral("Kestro"), kind, true};
}

// The coroutine takes the token by value, so it never reads the closure that started it.
std::optional<RestError::Kind> restKind(const Error& error)
{
    const auto* rest = std::get_if<RestError>(&error);
    return rest ? std::optional(rest->kind) : std::nullopt;
}

class DictionaryAPIClientTest : public ::testing::Test
{
protected:
    void SetUp() override { server().clearRequests(); }

    static TestServer& server() { return ApiTestServer::instance(); }

    DictionaryAPIClient m_client{ApiTestServer::restClient(), fixedTokenSource(QStringLiteral("token-1"))};
};

TEST_F(DictionaryAPIClientTest, ListReadsEveryEntryAndMapsTheKindExactly)
{
    const QJsonArray entries{entryJson("1", "term"), entryJson("2", "snippet"), entryJson("3", "Snippet"),
                             entryJson("4", ""), entryJson("5", "phrase")};
    server().respondJson("GET", kBase, 200, QJsonObject{{QStringLiteral("entries"), entries}});

    const auto listed = QCoro::waitFor(m_client.list());

    using K = DictionaryEntry::Kind;
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (QList<DictionaryEntry>{entry("1"), entry("2", K::snippet), entry("3"), entry("4"),
                                               entry("5")}));
    EXPECT_EQ(server().lastRequest(kBase)->header("authorization"), QByteArray("Bearer token-1"));
}

TEST_F(DictionaryAPIClientTest, AMalformedListFailsAsAWhole)
{
    QJsonObject noFlag = entryJson("2");
    noFlag.remove(QStringLiteral("is_enabled"));
    QJsonObject numericId = entryJson("3");
    numericId.insert(QStringLiteral("id"), 3);
    const QList<std::pair<const char*, QByteArray>> cases{
        {"no entries", R"({"items":[]})"},
        {"entries null", R"({"entries":null})"},
        {"not JSON", "<html>"},
        {"entry without is_enabled",
         QJsonDocument(QJsonObject{{QStringLiteral("entries"), QJsonArray{entryJson("1"), noFlag}}})
             .toJson()},
        {"numeric id",
         QJsonDocument(QJsonObject{{QStringLiteral("entries"), QJsonArray{entryJson("1"), numericId}}})
             .toJson()}};
    for (const auto& [name, body] : cases) {
        server().respondJson("GET", kBase, 200, body);
        const auto listed = QCoro::waitFor(m_client.list());
        ASSERT_FALSE(listed) << name;
        EXPECT_EQ(restKind(listed.error()), Kind::decodingError) << name;
    }
    server().respondJson("GET", kBase, 200, QByteArray(R"({"entries":[]})"));
    EXPECT_TRUE(QCoro::waitFor(m_client.list())->isEmpty());
}

TEST_F(DictionaryAPIClientTest, CreateAndUpdateSendTheEntryAndGiveTheStoredOne)
{
    const QString item = kBase + QStringLiteral("/e1");
    server().respondJson("POST", kBase, 201, entryJson("new", "snippet"));
    server().respondJson("PUT", item, 200, entryJson("e1", "term"));

    const auto created = QCoro::waitFor(
        m_client.create(QStringLiteral("кестро"), QStringLiteral("Kestro"), DictionaryEntry::Kind::snippet));
    const auto createBody = server().lastRequest(kBase)->jsonObject();
    DictionaryEntry edited{QStringLiteral("e1"), QStringLiteral("к"), QStringLiteral("K"),
                           DictionaryEntry::Kind::snippet, false};
    const auto updated = QCoro::waitFor(m_client.update(edited));

    ASSERT_TRUE(created);
    EXPECT_EQ(*created, entry("new", DictionaryEntry::Kind::snippet));
    EXPECT_EQ(createBody, (QJsonObject{{QStringLiteral("heard"), QStringLiteral("кестро")},
                                       {QStringLiteral("replacement"), QStringLiteral("Kestro")},
                                       {QStringLiteral("kind"), QStringLiteral("snippet")}}));
    ASSERT_TRUE(updated);
    EXPECT_EQ(*updated, entry("e1")) << "the server's version wins";
    EXPECT_EQ(server().lastRequest(item)->jsonObject(),
              (QJsonObject{{QStringLiteral("heard"), QStringLiteral("к")},
                           {QStringLiteral("replacement"), QStringLiteral("K")},
                           {QStringLiteral("kind"), QStringLiteral("snippet")},
                           {QStringLiteral("is_enabled"), false}}));
}

TEST_F(DictionaryAPIClientTest, RefusalsAreToldApartByStatusAndMethod)
{
    const QString item = kBase + QStringLiteral("/e1");
    const DictionaryEntry existing = entry("e1");
    struct Case
    {
        const char* name;
        QByteArray method;
        int status;
        Error expected;
    };
    const QList<Case> cases{
        {"409 on POST", "POST", 409, DictionaryError::duplicate},
        {"409 on PUT", "PUT", 409, DictionaryError::duplicate},
        {"422 on POST", "POST", 422, DictionaryError::limitReached},
        {"422 on PUT", "PUT", 422, RestError::badServerResponse(422)},
        {"400 on POST", "POST", 400, RestError::badServerResponse(400)},
        {"401 on PUT", "PUT", 401, RestError::badServerResponse(401)},
        {"422 on DELETE", "DELETE", 422, RestError::badServerResponse(422)},
        {"409 on DELETE", "DELETE", 409, DictionaryError::duplicate},
    };
    for (const Case& test : cases) {
        const QString path = test.method == "POST" ? kBase : item;
        server().respondJson(test.method, path, test.status, QByteArray(R"({"error":"refused"})"));
        Error error;
        if (test.method == "POST") {
            error =
                QCoro::waitFor(m_client.create(existing.heard, existing.replacement, existing.kind)).error();
        } else if (test.method == "PUT") {
            error = QCoro::waitFor(m_client.update(existing)).error();
        } else {
            error = QCoro::waitFor(m_client.remove(existing.id)).error();
        }
        EXPECT_EQ(error, test.expected) << test.name;
    }
}

TEST_F(DictionaryAPIClientTest, DeleteIgnoresTheBodyAndAnEmptyAnswerFailsTheWrites)
{
    const QString item = kBase + QStringLiteral("/e1");
    server().respondJson("DELETE", item, 204, QByteArray());
    server().respondJson("PUT", item, 204, QByteArray());
    server().respondJson("POST", kBase, 204, QByteArray());

    EXPECT_TRUE(QCoro::waitFor(m_client.remove(QStringLiteral("e1"))));
    EXPECT_EQ(restKind(QCoro::waitFor(m_client.update(entry("e1"))).error()), Kind::decodingError);
    EXPECT_EQ(restKind(QCoro::waitFor(m_client.create(QStringLiteral("a"), QStringLiteral("b"),
                                                      DictionaryEntry::Kind::term))
                           .error()),
              Kind::decodingError);
}

TEST_F(DictionaryAPIClientTest, WithoutATokenNothingIsSent)
{
    DictionaryAPIClient signedOut(ApiTestServer::restClient(), fixedTokenSource(std::nullopt));

    const QList<std::optional<RestError::Kind>> kinds{
        restKind(QCoro::waitFor(signedOut.list()).error()),
        restKind(QCoro::waitFor(
                     signedOut.create(QStringLiteral("a"), QStringLiteral("b"), DictionaryEntry::Kind::term))
                     .error()),
        restKind(QCoro::waitFor(signedOut.update(entry("e1"))).error()),
        restKind(QCoro::waitFor(signedOut.remove(QStringLiteral("e1"))).error())};

    EXPECT_EQ(kinds, QList<std::optional<RestError::Kind>>(4, Kind::userAuthenticationRequired));
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(DictionaryAPIClientTest, AHostileIdentifierIsEncodedOrRefused)
{
    server().routePrefix("DELETE", kBase + QLatin1Char('/'),
                         [](const RecordedRequest&) { return ScriptedResponse::raw(204, {}); });

    EXPECT_TRUE(QCoro::waitFor(m_client.remove(QStringLiteral("?x"))));
    EXPECT_EQ(restKind(QCoro::waitFor(m_client.remove(QStringLiteral(".."))).error()), Kind::badURL);
    EXPECT_EQ(restKind(QCoro::waitFor(m_client.remove(QString())).error()), Kind::badURL);

    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().first().path, kBase + QStringLiteral("/?x"));
    EXPECT_TRUE(server().requests().first().query.isEmpty());
}

TEST_F(DictionaryAPIClientTest, EveryOperationWorksAgainstTheServersDictionary)
{
    server().acceptToken(QStringLiteral("token-1"));
    DictionaryPeer::install(server(), QJsonArray{entryJson("k1")}, 2);

    const auto listed = QCoro::waitFor(m_client.list());
    const auto duplicate = QCoro::waitFor(
        m_client.create(QStringLiteral(" КЕСТРО "), QStringLiteral("x"), DictionaryEntry::Kind::term));
    const auto created = QCoro::waitFor(m_client.create(
        QStringLiteral("подпись"), QStringLiteral("С уважением"), DictionaryEntry::Kind::snippet));
    const auto full = QCoro::waitFor(
        m_client.create(QStringLiteral("ещё"), QStringLiteral("x"), DictionaryEntry::Kind::term));
    ASSERT_TRUE(created);
    DictionaryEntry renamed = *created;
    renamed.heard = QStringLiteral("Кестро");
    const auto clash = QCoro::waitFor(m_client.update(renamed));
    DictionaryEntry switchedOff = *created;
    switchedOff.isEnabled = false;
    const auto updated = QCoro::waitFor(m_client.update(switchedOff));
    const auto removed = QCoro::waitFor(m_client.remove(QStringLiteral("k1")));
    const auto remaining = QCoro::waitFor(m_client.list());

    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, QList<DictionaryEntry>{entry("k1")});
    EXPECT_EQ(duplicate.error(), Error(DictionaryError::duplicate));
    EXPECT_EQ(created->kind, DictionaryEntry::Kind::snippet);
    EXPECT_EQ(full.error(), Error(DictionaryError::limitReached));
    EXPECT_EQ(clash.error(), Error(DictionaryError::duplicate));
    ASSERT_TRUE(updated);
    EXPECT_FALSE(updated->isEnabled);
    EXPECT_TRUE(removed);
    ASSERT_TRUE(remaining);
    EXPECT_EQ(*remaining, QList<DictionaryEntry>{*updated});
}

} // namespace
