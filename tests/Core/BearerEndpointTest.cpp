/*
 * Compares the answers of BearerEndpoint::isTrusted with a table: https and wss pass for a remote
 * host, http and ws pass just for the loopback hosts listed, and other schemes, an address without
 * a host and plain text are refused.
 */
#include "Core/BearerEndpoint.h"

#include <gtest/gtest.h>

TEST(BearerEndpointTest, TokensGoEncryptedOrOnlyToThisMachine)
{
    const QList<std::pair<const char*, bool>> cases = {
        {"https://api.example.com/api", true},   {"wss://api.example.com/ws", true},
        {"http://127.0.0.1:8787", true},         {"ws://127.0.0.1:8788", true},
        {"http://localhost:8787", true},         {"http://[::1]:8787", true},
        {"http://api.example.com", false},       {"ws://192.168.1.10:8788", false},
        {"ftp://127.0.0.1", false},              {"file:///etc/passwd", false},
        {"https://", false},                     {"not a url", false},
    };
    for (const auto& [text, trusted] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(BearerEndpoint::isTrusted(QUrl(QString::fromLatin1(text))), trusted);
    }
}
