#include "Services/Network/StorageTransfer.h"

#include "ApiTestServer.h"
#include "FloodingHttpPeer.h"
#include "FreshProcess.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using StorageKind = StorageFailure::Kind;

const QString kStorePath = QStringLiteral("/store/key");

class StorageTransferTest : public ::testing::Test
{
protected:
    void SetUp() override { server().clearRequests(); }

    static TestServer& server() { return ApiTestServer::instance(); }
    static QUrl address(const QString& path = kStorePath)
    {
        return QUrl(ApiTestServer::baseUrl() + path + QStringLiteral("?X-Signature=secret"));
    }

    QString file(const QByteArray& bytes)
    {
        QFile out(m_dir.filePath(QStringLiteral("source-%1").arg(++m_files)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }

    static QByteArray contentsOf(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    StorageTransfer m_storage;
};

bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// libcurl is not in the process while the road only exists (it is made at the start); it comes
// with the module kestro-storage at the first transfer. In a process of its own: any other transfer
// before it would have loaded it. The file name is the build the module links: Qt's network module
// can bring libcurl's GnuTLS build (libcurl-gnutls, through libproxy) into every process.
TEST_F(StorageTransferTest, LibcurlComesWithTheFirstTransfer)
{
    if (!FreshProcess::isChild()) {
        const FreshProcess::Outcome outcome = FreshProcess::runCurrentTest();
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return;
    }
    EXPECT_FALSE(mapped("/libcurl.so"));
    server().route("PUT", kStorePath, [](const RecordedRequest&) { return ScriptedResponse::raw(201, {}); });
    const auto answer = QCoro::waitFor(m_storage.putBytes(address(), "bytes"));
    ASSERT_TRUE(answer) << answer.error().detail.toStdString();
    EXPECT_EQ(answer->status, 201);
    EXPECT_TRUE(mapped("/libcurl.so"));
}

// A PUT sends exactly the range of the file asked for, with its type and nothing of the REST
// road (no token, no "Expect" round trip); the answer's status and tag come back verbatim, and
// the progress reaches the caller's thread up to the whole range.
TEST_F(StorageTransferTest, APutSendsTheFileRangeAndAnswersTheStatusAndTagVerbatim)
{
    server().route("PUT", kStorePath, [](const RecordedRequest&) {
        return ScriptedResponse::raw(200, {}).withHeader("ETag", "\"9f-tag\"");
    });
    const QString source = file("0123456789");
    struct Case
    {
        qint64 offset;
        std::optional<qint64> length;
        QByteArray sent;
    };
    const QList<Case> cases{{0, std::nullopt, "0123456789"}, {3, 4, "3456"}, {8, 16, "89"}, {10, 4, ""}};
    for (const Case& c : cases) {
        server().clearRequests();
        qint64 last = -1;
        bool onCaller = true;
        QThread* caller = QThread::currentThread();
        const auto answer = QCoro::waitFor(
            m_storage.putFile(address(), {source, "video/mp4", c.offset, c.length}, [&](qint64 done, qint64) {
                last = done;
                onCaller = onCaller && QThread::currentThread() == caller;
            }));

        ASSERT_TRUE(answer) << answer.error().detail.toStdString();
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->etag, QByteArray("\"9f-tag\""));
        ASSERT_EQ(server().requests().size(), 1);
        const RecordedRequest request = server().requests().first();
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.body, c.sent) << c.offset;
        EXPECT_EQ(request.header("content-type"), "video/mp4");
        EXPECT_EQ(request.query.queryItemValue(QStringLiteral("X-Signature")), QStringLiteral("secret"));
        EXPECT_TRUE(request.header("authorization").isEmpty());
        EXPECT_TRUE(request.header("expect").isEmpty());
        EXPECT_TRUE(onCaller);
        if (!c.sent.isEmpty()) {
            EXPECT_EQ(last, c.sent.size()) << c.offset;
        }
    }
}

// A storage server that answers a PUT with an endless or a huge body: the answer is cut off at a
// small bound and the transfer fails naming the address, never buffering the body in memory.
TEST_F(StorageTransferTest, AStorageAnswerPastItsBoundFailsTheTransfer)
{
    const QList<std::pair<FloodingHttpPeer::Answer, qint64>> cases{
        {FloodingHttpPeer::Answer::endlessChunked, 0},
        {FloodingHttpPeer::Answer::hugeWithLength, 100 * 1000 * 1000},
    };
    for (const auto& [kind, announced] : cases) {
        FloodingHttpPeer peer(kind, announced);

        const auto sent = QCoro::waitFor(m_storage.putBytes(
            QUrl(peer.address(QStringLiteral("/bucket/key?X-Signature=secret"))), "piece"));

        ASSERT_FALSE(sent) << int(kind);
        EXPECT_EQ(sent.error().kind, StorageKind::answerTooLong) << int(kind);
        EXPECT_TRUE(sent.error().detail.contains(QStringLiteral("longer than"))) << int(kind);
        EXPECT_TRUE(sent.error().detail.contains(QStringLiteral("/bucket/key"))) << int(kind);
        EXPECT_FALSE(sent.error().detail.contains(QStringLiteral("secret"))) << int(kind);
        EXPECT_LT(peer.sentBodyBytes(), 32 * 1024 * 1024) << int(kind);
    }
}

// A GET streams the body into the file whatever the status, is never redirected, and fails on
// a body past the caller's bound or one cut off before its announced length.
TEST_F(StorageTransferTest, AGetWritesTheBodyAndFailsPastItsBoundOrWhenCutOff)
{
    const QByteArray media(300 * 1024, 'm');
    struct Case
    {
        const char* name;
        ScriptedResponse response;
        qint64 bound;
        std::optional<StorageKind> failure;
        int status;
        QByteArray written;
    };
    const QList<Case> cases{
        {"whole", ScriptedResponse::raw(200, media, "audio/mp4"), 1 << 20, std::nullopt, 200, media},
        {"refused", ScriptedResponse::raw(403, "<Error/>", "application/xml"), 1 << 20, std::nullopt, 403,
         "<Error/>"},
        {"redirect", ScriptedResponse::redirect("/elsewhere"), 1 << 20, std::nullopt, 302, {}},
        {"past the bound",
         ScriptedResponse::raw(200, media, "audio/mp4"),
         1000,
         StorageKind::tooLarge,
         0,
         {}},
        {"cut off", ScriptedResponse::cutOff(200, media, 1000), 1 << 20, StorageKind::transport, 0, {}},
    };
    for (const Case& c : cases) {
        server().clearRequests();
        server().route("GET", kStorePath,
                       [response = c.response](const RecordedRequest&) { return response; });
        const QString target = m_dir.filePath(QStringLiteral("download"));

        const auto answer = QCoro::waitFor(m_storage.getToFile(address(), target, c.bound));

        EXPECT_EQ(server().requests().size(), 1) << c.name;
        if (c.failure) {
            ASSERT_FALSE(answer) << c.name;
            EXPECT_EQ(answer.error().kind, *c.failure) << c.name;
            EXPECT_FALSE(answer.error().detail.contains(QStringLiteral("secret"))) << c.name;
            continue;
        }
        ASSERT_TRUE(answer) << c.name << ": " << answer.error().detail.toStdString();
        EXPECT_EQ(answer->status, c.status) << c.name;
        if (c.status != 302) {
            EXPECT_EQ(contentsOf(target), c.written) << c.name;
        }
    }
}

// A meeting opens with every uncached part downloading at once while uploads run beside it:
// dozens of transfers at once on the road's threads, to three servers under two names each, some
// answers closing their connection or cut off, some transfers cancelled on the way. Each one ends
// as its own answer says, with its own bytes, whichever thread ran it and whichever connection it
// found.
TEST_F(StorageTransferTest, ManyTransfersAtOnceEachEndWithTheirOwnBytes)
{
    TestServer other;
    TestServer third;
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(third.start());
    const auto bodyOf = [](const QString& path) { return path.toUtf8().repeated(4000); };
    enum class Ending
    {
        whole,
        closing,
        cutOff
    };
    const auto endingOf = [](const QString& path) {
        return Ending(path.section(QLatin1Char('/'), -1).toInt() % 5 % 3);
    };
    for (TestServer* peer : {&server(), &other, &third}) {
        peer->setRecordedBodyLimit(0);
        peer->routePrefix("PUT", QStringLiteral("/store/"),
                          [bodyOf, endingOf](const RecordedRequest& request) {
                              const bool intact = request.body == bodyOf(request.path);
                              ScriptedResponse response = ScriptedResponse::raw(intact ? 201 : 400, {});
                              return endingOf(request.path) == Ending::closing
                                         ? response.withHeader("Connection", "close")
                                         : response.withHeader("ETag", request.path.toUtf8());
                          });
        peer->routePrefix("GET", QStringLiteral("/media/"),
                          [bodyOf, endingOf](const RecordedRequest& request) {
                              const QByteArray body = bodyOf(request.path);
                              switch (endingOf(request.path)) {
                              case Ending::cutOff:
                                  return ScriptedResponse::cutOff(200, body, body.size() / 2);
                              case Ending::closing:
                                  return ScriptedResponse::raw(200, body).withHeader("Connection", "close");
                              case Ending::whole:
                                  break;
                              }
                              return ScriptedResponse::raw(200, body);
                          });
    }
    QStringList bases;
    for (const QString& base : {ApiTestServer::baseUrl(), other.httpBaseUrl(), third.httpBaseUrl()}) {
        bases << base << QString(base).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    }
    constexpr int kTransfers = 96;
    struct Running
    {
        QString path;
        QString target;
        bool cancelled = false;
        QCoro::Task<StorageTransfer::Outcome> task;
    };
    std::vector<Running> running;
    for (int i = 0; i < kTransfers; ++i) {
        const QString base = bases.at(i % bases.size());
        const bool put = i % 2 == 0;
        const QString path =
            QStringLiteral("/%1/%2").arg(put ? QStringLiteral("store") : QStringLiteral("media")).arg(i);
        const QUrl url(base + path + QStringLiteral("?X-Signature=secret"));
        CancelToken cancel;
        const bool cancelled = i % 7 == 6;
        if (cancelled) {
            cancel.cancel();
        }
        const QString target = m_dir.filePath(QStringLiteral("download-%1").arg(i));
        running.push_back(
            {path, target, cancelled,
             put ? (i % 4 == 0 ? m_storage.putFile(url, {file(bodyOf(path)), "audio/mp4"}, {}, cancel)
                               : m_storage.putBytes(url, bodyOf(path), {}, cancel))
                 : m_storage.getToFile(url, target, 1 << 20, {}, cancel)});
    }

    for (Running& transfer : running) {
        SCOPED_TRACE(transfer.path.toStdString());
        const auto outcome = QCoro::waitFor(std::move(transfer.task));
        if (transfer.cancelled) {
            ASSERT_FALSE(outcome);
            EXPECT_EQ(outcome.error().kind, StorageKind::cancelled);
            continue;
        }
        const bool put = transfer.path.startsWith(QStringLiteral("/store/"));
        const Ending ending = endingOf(transfer.path);
        if (!put && ending == Ending::cutOff) {
            ASSERT_FALSE(outcome);
            EXPECT_EQ(outcome.error().kind, StorageKind::transport);
            continue;
        }
        ASSERT_TRUE(outcome) << outcome.error().detail.toStdString();
        EXPECT_EQ(outcome->status, put ? 201 : 200);
        if (put) {
            EXPECT_EQ(outcome->etag,
                      ending == Ending::closing ? std::nullopt : std::optional(transfer.path.toUtf8()));
        } else {
            EXPECT_EQ(contentsOf(transfer.target), bodyOf(transfer.path));
        }
    }
    server().setRecordedBodyLimit(-1);
}

// A peer that trickles 2 bytes a second (an answer to a GET, with its length announced or
// chunked, or the answer to a PUT) never holds a transfer past the time its size allows, while a
// large transfer that moves quickly has all the time it needs under the same bound.
TEST_F(StorageTransferTest, ATricklingPeerEndsTheTransferAtItsTimeBound)
{
    StorageTransfer bounded(StorageTransfer::TimeBound{1, 1000});
    const QString target = m_dir.filePath(QStringLiteral("download"));
    const struct
    {
        const char* name;
        FloodingHttpPeer::Answer answer;
        bool put;
    } cases[] = {
        {"a GET with its length", FloodingHttpPeer::Answer::trickleWithLength, false},
        {"a chunked GET", FloodingHttpPeer::Answer::trickleChunked, false},
        {"a PUT's answer", FloodingHttpPeer::Answer::trickleWithLength, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloodingHttpPeer peer(c.answer, 120);
        const QUrl url(peer.address(QStringLiteral("/bucket/key?X-Signature=secret")));

        const auto ended =
            QCoro::waitFor(c.put ? bounded.putBytes(url, "piece") : bounded.getToFile(url, target, 1 << 20));

        ASSERT_FALSE(ended);
        EXPECT_EQ(ended.error().kind, StorageKind::transport);
        EXPECT_TRUE(ended.error().detail.contains(QStringLiteral("longer than what it moved allows")))
            << ended.error().detail.toStdString();
        EXPECT_TRUE(ended.error().detail.contains(QStringLiteral("/bucket/key")));
        EXPECT_FALSE(ended.error().detail.contains(QStringLiteral("secret")));
        EXPECT_LT(peer.sentBodyBytes(), 120);
    }

    const QByteArray media(4 * 1024 * 1024, 'm');
    server().route("GET", kStorePath,
                   [media](const RecordedRequest&) { return ScriptedResponse::raw(200, media); });
    const auto whole = QCoro::waitFor(bounded.getToFile(address(), target, 8 << 20));
    ASSERT_TRUE(whole) << whole.error().detail.toStdString();
    EXPECT_EQ(contentsOf(target), media);
}

// Only http and https: an address of another scheme never touches a local file.
TEST_F(StorageTransferTest, AnAddressOfAnotherSchemeIsRefused)
{
    const QString victim = file("kept");
    const auto put = QCoro::waitFor(m_storage.putBytes(QUrl::fromLocalFile(victim), "overwritten"));
    ASSERT_FALSE(put);
    EXPECT_EQ(put.error().kind, StorageKind::transport);
    EXPECT_EQ(contentsOf(victim), "kept");
}

// The caller's token stops a transfer that is waiting for its answer, and dropping the road stops
// what still runs.
TEST_F(StorageTransferTest, ATransferStopsWhenCancelledOrWhenTheRoadGoes)
{
    server().route("GET", kStorePath, [](const RecordedRequest&) {
        return ScriptedResponse::raw(200, "late").withDelay(120000);
    });
    const QString target = m_dir.filePath(QStringLiteral("download"));
    CancelToken cancel;
    QTimer::singleShot(200, [cancel] { cancel.cancel(); });
    const auto cancelled = QCoro::waitFor(m_storage.getToFile(address(), target, 1 << 20, {}, cancel));
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().kind, StorageKind::cancelled);

    server().clearRequests();
    auto road = std::make_unique<StorageTransfer>();
    auto running = road->getToFile(address(), target, 1 << 20);
    ASSERT_TRUE(waitUntil([] { return !server().requests().isEmpty(); }));
    road.reset();
    const auto stopped = QCoro::waitFor(std::move(running));
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, StorageKind::cancelled);
}

} // namespace
