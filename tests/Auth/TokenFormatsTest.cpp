/*
 * Pins the text formats around the token exchange as pure value tests, with no network, clock or
 * store behind them. A request body goes out through FormBody, the answer comes in through
 * TokenResponse or becomes a TokenError, and TokenExpiry turns the lifetime into a stored text.
 * The current time is passed in as a number, so the sixty-second margin can be tested exactly on
 * its edge. Bad input shows as an empty result, not as an exception.
 */
#include "Services/Auth/FormBody.h"
#include "Services/Auth/StaffAccount.h"
#include "Services/Auth/TokenError.h"
#include "Services/Auth/TokenExpiry.h"
#include "Services/Auth/TokenResponse.h"

#include <gtest/gtest.h>

TEST(FormBodyTest, EncodesValuesByteByByteAndLeavesNamesAlone)
{
    // A space becomes %20 and not a plus sign, and a real plus becomes %2B. The Cyrillic letters
    // are escaped per UTF-8 byte, so two letters give four escapes, while ~ . _ and - pass
    // through.
    const QByteArray body = FormBody::encode({
        {QStringLiteral("redirect_uri"), QStringLiteral("kestro://oauth/callback")},
        {QStringLiteral("note"), QStringLiteral("a b&c=d+e%f~g.h_i-j")},
        {QStringLiteral("name"), QStringLiteral("Ёж")},
    });

    EXPECT_EQ(body, QByteArray("redirect_uri=kestro%3A%2F%2Foauth%2Fcallback"
                               "&note=a%20b%26c%3Dd%2Be%25f~g.h_i-j"
                               "&name=%D0%81%D0%B6"));
}

TEST(TokenExpiryTest, WritesShortestDecimalWithAFractionAndReadsItBack)
{
    // A whole number keeps its ".0".
    EXPECT_EQ(TokenExpiry::format(1736939999.0), QStringLiteral("1736939999.0"));
    EXPECT_EQ(TokenExpiry::format(1736939999.25), QStringLiteral("1736939999.25"));
    const double now = 1736939999.123456;
    // Exact comparison of doubles is intended: the shortest decimal that reads back gives the same
    // bits.
    EXPECT_EQ(TokenExpiry::parse(TokenExpiry::format(now + 300)), now + 300);
    EXPECT_FALSE(TokenExpiry::parse(QStringLiteral("soon")));
    EXPECT_FALSE(TokenExpiry::parse(std::nullopt));
}

TEST(TokenExpiryTest, FreshOnlyWhileMoreThanSixtySecondsRemain)
{
    const double now = 1000.0;
    EXPECT_TRUE(TokenExpiry::isFresh(now + 61, now));
    // Exactly sixty seconds left already counts as stale; an absent expiry does too.
    EXPECT_FALSE(TokenExpiry::isFresh(now + 60, now));
    EXPECT_FALSE(TokenExpiry::isFresh(now - 5, now));
    EXPECT_FALSE(TokenExpiry::isFresh(std::nullopt, now));
}

TEST(TokenResponseTest, ReadsRequiredAndOptionalMembers)
{
    const auto full = TokenResponse::decode(
        R"({"access_token":"a","expires_in":300,"refresh_token":"r","id_token":"i","token_type":"Bearer"})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->accessToken, QStringLiteral("a"));
    EXPECT_EQ(full->expiresIn, 300);
    EXPECT_EQ(full->refreshToken, QStringLiteral("r"));
    EXPECT_EQ(full->idToken, QStringLiteral("i"));

    // A null optional member reads like a missing one, and a lifetime of zero is accepted.
    const auto minimal = TokenResponse::decode(R"({"expires_in":0,"access_token":"a","id_token":null})");
    ASSERT_TRUE(minimal);
    EXPECT_FALSE(minimal->refreshToken);
    EXPECT_FALSE(minimal->idToken);
}

TEST(TokenResponseTest, RefusesMissingOrMistypedMembers)
{
    // Null is refused for a required member. A number in quotes or with a fraction is no lifetime,
    // and an optional member of the wrong type fails the whole answer.
    const char* bodies[] = {
        "",
        "[]",
        R"({"expires_in":300})",
        R"({"access_token":null,"expires_in":300})",
        R"({"access_token":"a"})",
        R"({"access_token":"a","expires_in":"300"})",
        R"({"access_token":"a","expires_in":2.5})",
        R"({"access_token":"a","expires_in":300,"refresh_token":5})",
        R"({"access_token":"a","expires_in":300,"id_token":{}})",
    };
    for (const char* body : bodies) {
        EXPECT_FALSE(TokenResponse::decode(body)) << body;
    }
}

TEST(TokenErrorTest, OnlyUnauthorizedOrInvalidGrantRefuseTheRefreshToken)
{
    // The error code is compared with its case, and the words invalid_grant in a 503 body do not
    // count.
    const struct
    {
        TokenError error;
        bool refuses;
    } cases[] = {
        {TokenError::http(401, "{}"), true},
        {TokenError::http(400, R"({"error":"invalid_grant"})"), true},
        {TokenError::http(400, R"({"error":"INVALID_GRANT"})"), false},
        {TokenError::http(400, R"({"error":"invalid_request"})"), false},
        {TokenError::http(503, "invalid_grant"), false},
        {TokenError::transport(QStringLiteral("Connection refused")), false},
        {TokenError::decoding(QStringLiteral("not JSON")), false},
        {TokenError::staffAccount(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.refusesRefreshToken(), c.refuses) << c.error.description().toStdString();
    }
}

TEST(TokenErrorTest, DescribesHttpAnswersWithStatusAndBody)
{
    EXPECT_EQ(TokenError::http(400, R"({"error":"invalid_grant"})").description(),
              QStringLiteral(R"(HTTP 400: {"error":"invalid_grant"})"));
    // These two bytes are not valid UTF-8, so the description ends after the colon.
    EXPECT_EQ(TokenError::http(502, QByteArray("\xff\xfe", 2)).description(), QStringLiteral("HTTP 502: "));
    EXPECT_EQ(TokenError::staffAccount().description(), StaffAccount::message());
}
