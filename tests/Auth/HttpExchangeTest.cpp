#include "Services/Auth/HttpExchange.h"

#include "FloodingHttpPeer.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The account service's answers are small records: a server that sends an endless or a huge
// answer gets the exchange cut off at the bound, with the reason, and the peer stops sending.
TEST(HttpExchange, AnAnswerPastItsBoundIsCutOffAndMarked)
{
    struct Case
    {
        const char* name;
        FloodingHttpPeer::Answer answer;
        qint64 announced;
    };
    const QList<Case> cases{
        {"endless chunked", FloodingHttpPeer::Answer::endlessChunked, 0},
        {"100 MB announced", FloodingHttpPeer::Answer::hugeWithLength, 100 * 1000 * 1000}};
    for (const Case& item : cases) {
        FloodingHttpPeer peer(item.answer, item.announced);
        QNetworkAccessManager network;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(0);

        const HttpExchange::Answer answer = QCoro::waitFor(HttpExchange::send(
            network, QNetworkRequest(QUrl(peer.address(QStringLiteral("/token")))), "POST", "grant_type=x"));

        EXPECT_TRUE(answer.tooLarge) << item.name;
        EXPECT_FALSE(answer.status.has_value()) << item.name;
        EXPECT_TRUE(answer.body.isEmpty()) << item.name;
        EXPECT_LT(peer.sentBodyBytes(), HttpExchange::kMaxAnswerBytes + 32 * 1024 * 1024) << item.name;
        EXPECT_GT(ticks, 1) << item.name;
    }
}

} // namespace
