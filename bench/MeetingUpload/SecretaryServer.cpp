// Usage: kestro-bench-secretary-server <Info.plist to write> <piece size>
// The meeting service and its pre-signed storage on 127.0.0.1 for the upload benchmark: storage
// keeps only a digest of each piece, requests are recorded without their bodies, the token
// "bench" is accepted and the meeting "m-bench" exists. Prints "ready" once the Info.plist
// pointing at it is written; runs until killed. A "PUT /sink/..." is answered at once.
#include "SecretaryPeer.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: kestro-bench-secretary-server <Info.plist> <piece size>\n");
        return 2;
    }
    TestServer server;
    if (!server.start() || !server.writeInfoPlist(arguments.at(1))) {
        return 1;
    }
    server.setRecordedBodyLimit(0);
    server.acceptToken(QStringLiteral("bench"));
    server.routePrefix("PUT", QStringLiteral("/sink/"), [](const RecordedRequest&) {
        return ScriptedResponse::raw(200, {}, {}).withHeader("ETag", "\"sink\"");
    });
    auto peer = SecretaryPeer::install(server);
    peer->setSingleLimit(0);
    peer->setPieceSize(arguments.at(2).toLongLong());
    peer->keepDigestsOnly(true);
    peer->addMeeting(QJsonObject{{"public_ref", "m-bench"},
                                 {"status", "recording"},
                                 {"created_at", "2026-12-17T10:00:00Z"},
                                 {"action_items", QJsonArray()},
                                 {"speakers", QJsonArray()},
                                 {"segments", QJsonArray()}});
    QObject::connect(&server, &TestServer::requestReceived, &server, [&server] { server.clearRequests(); });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
