#include "Services/Integrations/IntegrationsAPIClient.h"

#include "Services/Integrations/IntegrationRecordJson.h"

#include "ApiTestServer.h"
#include "IntegrationsPeer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using ErrorKind = RestError::Kind;

const QString kBase = QStringLiteral("/api/voice-commands/integrations");

const QJsonObject kSchema{{QStringLiteral("type"), QStringLiteral("object")},
                          {QStringLiteral("required"), QJsonArray{QStringLiteral("chat_id")}},
                          {QStringLiteral("properties"),
                           QJsonObject{{QStringLiteral("chat_id"),
                                        QJsonObject{{QStringLiteral("type"), QStringLiteral("integer")}}},
                                       {QStringLiteral("default"), QJsonValue()}}}};

const QJsonObject kConfig{{QStringLiteral("chat_id"), qint64(9007199254740993)},
                          {QStringLiteral("ratio"), 0.25},
                          {QStringLiteral("silent"), true},
                          {QStringLiteral("note"), QJsonValue()},
                          {QStringLiteral("tags"), QJsonArray{QStringLiteral("a"), 1, QJsonArray{}}}};

QJsonObject catalogJson(const QString& name, bool isActive = true)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("display_name"), QStringLiteral("Телеграм")},
                       {QStringLiteral("description"), QStringLiteral("Отправка в чат")},
                       {QStringLiteral("integration_type"), QStringLiteral("messenger")},
                       {QStringLiteral("fixed_action_type"), QStringLiteral("send_message")},
                       {QStringLiteral("renderer_id"), QStringLiteral("telegram_v1")},
                       {QStringLiteral("config_schema"), kSchema},
                       {QStringLiteral("is_active"), isActive}};
}

QJsonObject userJson(const QString& name, bool isEnabled = true)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("display_name"), QStringLiteral("Телеграм")},
                       {QStringLiteral("integration_type"), QStringLiteral("messenger")},
                       {QStringLiteral("fixed_action_type"), QStringLiteral("send_message")},
                       {QStringLiteral("is_enabled"), isEnabled},
                       {QStringLiteral("config"), kConfig}};
}

class IntegrationsAPIClientTest : public ::testing::Test
{
protected:
    void SetUp() override { server().clearRequests(); }

    static TestServer& server() { return ApiTestServer::instance(); }

    IntegrationsAPIClient& client() { return m_client; }

private:
    IntegrationsAPIClient m_client{ApiTestServer::restClient()};
};

TEST_F(IntegrationsAPIClientTest, ListsComeBackInTheServersOrderUnfilteredWithTheirJsonIntact)
{
    server().respondJson("GET", kBase + QStringLiteral("/catalog"), 200,
                         QJsonObject{{QStringLiteral("integrations"),
                                      QJsonArray{catalogJson("telegram"), catalogJson("old", false)}}});
    server().respondJson("GET", kBase, 200,
                         QJsonObject{{QStringLiteral("integrations"), QJsonArray{userJson("telegram")}}});

    const auto catalog = QCoro::waitFor(client().catalog(QStringLiteral("t")));
    const auto mine = QCoro::waitFor(client().list(QStringLiteral("t")));

    ASSERT_TRUE(catalog) << catalog.error().text().toStdString();
    ASSERT_EQ(catalog->size(), 2);
    EXPECT_EQ(IntegrationRecordJson::encode(catalog->at(0)), catalogJson("telegram"));
    EXPECT_FALSE(catalog->at(1).is_active);
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->size(), 1);
    EXPECT_EQ(mine->first().config, kConfig);
    EXPECT_EQ(mine->first().config.value(QStringLiteral("chat_id")).toInteger(), qint64(9007199254740993));
    EXPECT_EQ(IntegrationRecordJson::encode(mine->first()), userJson("telegram"));
    EXPECT_TRUE(server().lastRequest(kBase)->header("content-type").isEmpty());
}

TEST_F(IntegrationsAPIClientTest, OneMalformedEntryFailsTheWholeList)
{
    QJsonObject nullDescription = catalogJson("b");
    nullDescription.insert(QStringLiteral("description"), QJsonValue());
    QJsonObject noRenderer = catalogJson("c");
    noRenderer.remove(QStringLiteral("renderer_id"));
    QJsonObject schemaArray = catalogJson("d");
    schemaArray.insert(QStringLiteral("config_schema"), QJsonArray());
    const QList<std::pair<const char*, QByteArray>> cases{
        {"no integrations key", R"({"catalog":[]})"},
        {"empty body", ""},
        {"null description", QJsonDocument(QJsonObject{{QStringLiteral("integrations"),
                                                        QJsonArray{catalogJson("a"), nullDescription}}})
                                 .toJson()},
        {"no renderer_id",
         QJsonDocument(QJsonObject{{QStringLiteral("integrations"), QJsonArray{noRenderer}}}).toJson()},
        {"schema not an object",
         QJsonDocument(QJsonObject{{QStringLiteral("integrations"), QJsonArray{schemaArray}}}).toJson()}};
    for (const auto& [name, body] : cases) {
        server().respondJson("GET", kBase + QStringLiteral("/catalog"), 200, body);
        const auto catalog = QCoro::waitFor(client().catalog(QString()));
        ASSERT_FALSE(catalog) << name;
        EXPECT_EQ(catalog.error().kind, ErrorKind::decodingError) << name;
    }
    server().respondJson("GET", kBase + QStringLiteral("/catalog"), 200,
                         QByteArray(R"({"integrations":[]})"));
    EXPECT_TRUE(QCoro::waitFor(client().catalog(QString()))->isEmpty());
}

TEST_F(IntegrationsAPIClientTest, SwitchingSendsNoBodyAndReadsTheUsersRecord)
{
    server().respondJson("PUT", kBase + QStringLiteral("/telegram/enable"), 200, userJson("telegram", true));
    server().respondJson("PUT", kBase + QStringLiteral("/telegram/disable"), 200,
                         userJson("telegram", false));

    const auto enabled = QCoro::waitFor(client().enable(QStringLiteral("telegram"), QStringLiteral("t")));
    const auto disabled = QCoro::waitFor(client().disable(QStringLiteral("telegram"), QStringLiteral("t")));

    ASSERT_TRUE(enabled);
    EXPECT_TRUE(enabled->is_enabled);
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->is_enabled);
    for (const RecordedRequest& request : server().requests()) {
        EXPECT_EQ(request.method, QByteArray("PUT"));
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_TRUE(request.header("content-type").isEmpty());
        EXPECT_EQ(request.header("authorization"), QByteArray("Bearer t"));
    }
}

TEST_F(IntegrationsAPIClientTest, UpdateConfigSendsTheMapUnderConfig)
{
    const QString path = kBase + QStringLiteral("/telegram/config");
    server().respondJson("PUT", path, 200, userJson("telegram"));

    const auto saved =
        QCoro::waitFor(client().updateConfig(QStringLiteral("telegram"), kConfig, QStringLiteral("t")));
    const auto savedBody = server().lastRequest(path)->jsonObject();
    const auto emptied =
        QCoro::waitFor(client().updateConfig(QStringLiteral("telegram"), {}, QStringLiteral("t")));

    ASSERT_TRUE(saved);
    EXPECT_EQ(savedBody, (QJsonObject{{QStringLiteral("config"), kConfig}}));
    EXPECT_EQ(server().lastRequest(path)->header("content-type"), QByteArray("application/json"));
    ASSERT_TRUE(emptied);
    EXPECT_EQ(server().lastRequest(path)->body, QByteArray(R"({"config":{}})"));
}

TEST_F(IntegrationsAPIClientTest, UnwritableSettingsAndHostileNamesFailBeforeSending)
{
    const QJsonObject unwritable{{QStringLiteral("ratio"), qInf()}};

    const auto encoding =
        QCoro::waitFor(client().updateConfig(QStringLiteral("telegram"), unwritable, QStringLiteral("t")));
    const auto dotted = QCoro::waitFor(client().enable(QStringLiteral(".."), QStringLiteral("t")));
    const auto empty = QCoro::waitFor(client().disable(QString(), QStringLiteral("t")));

    EXPECT_EQ(encoding.error().kind, ErrorKind::encodingFailed);
    EXPECT_EQ(dotted.error().kind, ErrorKind::badURL);
    EXPECT_EQ(empty.error().kind, ErrorKind::badURL);
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(IntegrationsAPIClientTest, ANameWithASlashCannotReachAnotherOperation)
{
    server().routePrefix("PUT", kBase + QLatin1Char('/'),
                         [](const RecordedRequest&) { return ScriptedResponse::json(200, userJson("x")); });

    ASSERT_TRUE(QCoro::waitFor(client().enable(QStringLiteral("a/disable?x"), QStringLiteral("t"))));

    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().first().path, kBase + QStringLiteral("/a/disable?x/enable"));
    EXPECT_TRUE(server().requests().first().query.isEmpty());
}

TEST_F(IntegrationsAPIClientTest, FailuresNameTheirCaseAndValues)
{
    struct Case
    {
        ScriptedResponse answer;
        ErrorKind kind;
        QString text;
    };
    const QList<Case> cases{
        {ScriptedResponse::raw(299, R"({"integrations":[]})"), ErrorKind::decodingError, QString()},
        {ScriptedResponse::raw(300, "moved", "text/plain"), ErrorKind::httpError,
         QStringLiteral("httpError(300, \"moved\")")},
        {ScriptedResponse::raw(404, "no such integration", "text/plain"), ErrorKind::httpError,
         QStringLiteral("httpError(404, \"no such integration\")")},
        {ScriptedResponse::raw(502, QByteArray("\xff", 1), "text/plain"), ErrorKind::httpError,
         QStringLiteral("httpError(502, \"\")")},
        {ScriptedResponse::malformedJson(200), ErrorKind::decodingError, QString()},
        {ScriptedResponse::dropped(), ErrorKind::networkError, QString()}};
    for (const Case& item : cases) {
        server().route("PUT", kBase + QStringLiteral("/telegram/enable"),
                       [item](const RecordedRequest&) { return item.answer; });
        const auto result = QCoro::waitFor(client().enable(QStringLiteral("telegram"), QStringLiteral("t")));
        ASSERT_FALSE(result) << item.answer.status;
        EXPECT_EQ(result.error().kind, item.kind) << item.answer.status;
        if (!item.text.isEmpty()) {
            EXPECT_EQ(result.error().text(), item.text);
        }
    }
}

TEST_F(IntegrationsAPIClientTest, EveryOperationWorksAgainstTheServersIntegrations)
{
    server().acceptToken(QStringLiteral("token-1"));
    IntegrationsPeer::install(server(), QJsonArray{catalogJson("slack"), catalogJson("notes", false)},
                              QJsonArray());
    const QString token = QStringLiteral("token-1");

    const auto catalog = QCoro::waitFor(client().catalog(token));
    const auto before = QCoro::waitFor(client().list(token));
    const auto enabled = QCoro::waitFor(client().enable(QStringLiteral("slack"), token));
    const auto configured = QCoro::waitFor(client().updateConfig(QStringLiteral("slack"), kConfig, token));
    const auto disabled = QCoro::waitFor(client().disable(QStringLiteral("slack"), token));
    const auto unknown = QCoro::waitFor(client().enable(QStringLiteral("mail"), token));
    const auto after = QCoro::waitFor(client().list(token));

    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->size(), 2);
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->isEmpty());
    ASSERT_TRUE(enabled);
    EXPECT_TRUE(enabled->is_enabled);
    ASSERT_TRUE(configured);
    EXPECT_EQ(configured->config, kConfig);
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->is_enabled);
    EXPECT_EQ(unknown.error().status, 404);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->size(), 1);
    EXPECT_EQ(after->first(), *disabled);
}

} // namespace
