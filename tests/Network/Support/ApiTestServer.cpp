#include "ApiTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeInfoPlist(const QString& apiBaseUrl, const QString& wsBaseUrl)
{
    static QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Info.plist"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QString();
    }
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>KSApiBaseURL</key><string>" +
               apiBaseUrl.toUtf8() + "</string><key>KSWsBaseURL</key><string>" + wsBaseUrl.toUtf8() +
               "</string><key>KSAuthIssuerURL</key><string>" + apiBaseUrl.toUtf8() +
               "/realms/kestro/protocol/openid-connect</string>"
               "<key>KSOAuthRedirectScheme</key><string>kestro</string></dict></plist>");
    return path;
}

} // namespace

TestServer& ApiTestServer::instance()
{
    static TestServer* server = [] {
        auto* created = new TestServer(QCoreApplication::instance());
        const auto started = created->start();
        if (!started) {
            ADD_FAILURE() << "the test server did not start: " << started.error().toStdString();
        }
        qputenv("KESTRO_INFO_PLIST",
                writeInfoPlist(created->httpBaseUrl(), created->wsBaseUrl()).toLocal8Bit());
        return created;
    }();
    return *server;
}

QString ApiTestServer::baseUrl()
{
    return instance().httpBaseUrl();
}

bool waitUntil(const std::function<bool()>& predicate, int ceilingMs)
{
    QDeadlineTimer deadline(ceilingMs);
    while (!predicate()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}
