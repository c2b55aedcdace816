#include "BuildTreePath.h"
#include "OidcTestClient.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace KestroTestServerProcess {

namespace {

constexpr int kCeilingMs = 15000;

struct Started
{
    QString http;
    QString ws;
    QString issuer;
};

// Starts the executable on free ports and reads its announcement line.
std::optional<Started> startServer(QProcess& process)
{
    process.start(buildTreePath(KESTRO_TEST_SERVER_EXECUTABLE),
                  {QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--ws-port"),
                   QStringLiteral("0")});
    QByteArray output;
    const bool announced = QTest::qWaitFor(
        [&] {
            output += process.readAllStandardOutput();
            return output.contains('\n') || process.state() == QProcess::NotRunning;
        },
        kCeilingMs);
    static const QRegularExpression line(
        QStringLiteral(R"(^kestro-test-server: http=(\S+) ws=(\S+) issuer=(\S+)\n$)"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(output));
    if (!announced || !match.hasMatch()) {
        ADD_FAILURE() << "unexpected output: " << output.toStdString();
        return std::nullopt;
    }
    return Started{match.captured(1), match.captured(2), match.captured(3)};
}

TEST(KestroTestServerProcessTest, ServesTheDemoAccountAndStopsOnSigterm)
{
    QProcess process;
    const std::optional<Started> started = startServer(process);
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->http.startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(started->ws.startsWith(QStringLiteral("ws://127.0.0.1:")));
    EXPECT_EQ(started->issuer, started->http + "/realms/kestro/protocol/openid-connect");

    TestHttpClient http;
    OidcTestClient oidc(http, started->issuer);
    const std::optional<OidcTestClient::Tokens> tokens = oidc.signIn();
    ASSERT_TRUE(tokens);
    const QJsonObject id = OidcTestClient::jwtPayload(tokens->idToken);
    EXPECT_EQ(id.value("name").toString(), QStringLiteral("Демо Пользователь"));
    EXPECT_EQ(id.value("email").toString(), QStringLiteral("demo@kestro.local"));
    const auto profile = http.get(QUrl(started->http + "/api/users/me"),
                                  {{"Authorization", "Bearer " + tokens->accessToken.toUtf8()}});
    EXPECT_EQ(profile.json().value("data").toObject().value("name").toString(),
              QStringLiteral("Демо Пользователь"));

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(kCeilingMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(KestroTestServerProcessTest, TheSupportUploadAddressIsOnTheRunningServer)
{
    QProcess process;
    const std::optional<Started> started = startServer(process);
    ASSERT_TRUE(started);
    TestHttpClient http;
    const std::optional<OidcTestClient::Tokens> tokens = OidcTestClient(http, started->issuer).signIn();
    ASSERT_TRUE(tokens);

    const QJsonObject registration{{"file_name", "notes.txt"},
                                   {"content_type", "text/plain"},
                                   {"size_bytes", 5},
                                   {"kind", "diagnostics"}};
    const auto created = http.send(
        "POST", QUrl(started->http + "/api/support/attachments"),
        QJsonDocument(registration).toJson(QJsonDocument::Compact),
        {{"Authorization", "Bearer " + tokens->accessToken.toUtf8()}, {"Content-Type", "application/json"}});
    const QString upload = created.json().value("data").toObject().value("upload_url").toString();
    EXPECT_TRUE(upload.startsWith(started->http + "/")) << upload.toStdString();
    EXPECT_EQ(http.send("PUT", QUrl(upload), "notes", {{"Content-Type", "text/plain"}}).status, 200);

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(kCeilingMs));
}

TEST(KestroTestServerProcessTest, RefusesAPortThatIsNotANumber)
{
    QProcess process;
    process.start(buildTreePath(KESTRO_TEST_SERVER_EXECUTABLE),
                  {QStringLiteral("--http-port"), QStringLiteral("web")});

    ASSERT_TRUE(process.waitForFinished(kCeilingMs));
    EXPECT_EQ(process.exitCode(), 2);
}

} // namespace

} // namespace KestroTestServerProcess
