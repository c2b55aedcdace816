#include "Services/Secretary/StorageTransfer.h"

#include "FloodingHttpPeer.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

// A storage server that answers a PUT with an endless or a huge body: the answer is cut off at a
// small bound and the transfer fails as a network error naming the address, never buffering the
// body in memory.
TEST(StorageTransfer, AStorageAnswerPastItsBoundFailsTheTransfer)
{
    const QList<std::pair<FloodingHttpPeer::Answer, qint64>> cases{
        {FloodingHttpPeer::Answer::endlessChunked, 0},
        {FloodingHttpPeer::Answer::hugeWithLength, 100 * 1000 * 1000},
    };
    for (const auto& [kind, announced] : cases) {
        FloodingHttpPeer peer(kind, announced);
        QNetworkAccessManager network;

        const auto sent = QCoro::waitFor(StorageTransfer::putBytes(
            &network, QUrl(peer.address(QStringLiteral("/bucket/key?X-Signature=secret"))), "piece", {}));

        ASSERT_FALSE(sent) << int(kind);
        EXPECT_EQ(sent.error().kind(), SecretaryError::Kind::network) << int(kind);
        EXPECT_TRUE(sent.error().description().contains(QStringLiteral("longer than"))) << int(kind);
        EXPECT_FALSE(sent.error().description().contains(QStringLiteral("secret"))) << int(kind);
        EXPECT_LT(peer.sentBodyBytes(), 32 * 1024 * 1024) << int(kind);
    }
}

} // namespace
