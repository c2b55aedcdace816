#include "ApiTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TestServer& ApiTestServer::instance()
{
    static TestServer* server = [] {
        auto* created = new TestServer(QCoreApplication::instance());
        const auto started = created->start();
        if (!started) {
            ADD_FAILURE() << "the test server did not start: " << started.error().toStdString();
        }
        static QTemporaryDir directory;
        const QString plist = directory.filePath(QStringLiteral("Info.plist"));
        if (!created->writeInfoPlist(plist)) {
            ADD_FAILURE() << "the test server's Info.plist could not be written";
        }
        qputenv("KESTRO_INFO_PLIST", plist.toLocal8Bit());
        return created;
    }();
    return *server;
}

QString ApiTestServer::baseUrl()
{
    return instance().httpBaseUrl();
}

RestClient ApiTestServer::restClient()
{
    static auto* network = new QNetworkAccessManager(QCoreApplication::instance());
    return RestClient(*network, baseUrl());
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
