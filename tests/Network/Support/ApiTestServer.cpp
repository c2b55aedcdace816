#include "ApiTestServer.h"

#include "Services/Network/StorageTransfer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr int kWakeMs = 10;

} // namespace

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
    static auto* storage = new StorageTransfer();
    return RestClient(*network, baseUrl(), storage);
}

// QCoreApplication::processEvents with a time limit drops WaitForMoreEvents and would spin a
// core; the wait sleeps in the dispatcher instead. The timer wakes it for conditions that other
// threads change without posting an event to this one.
bool waitUntil(const std::function<bool()>& predicate, int ceilingMs)
{
    QDeadlineTimer deadline(ceilingMs);
    QTimer wake;
    wake.start(kWakeMs);
    while (!predicate()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
