/*
 * Builds tokens by hand and feeds them to the two functions under test: the payload decoder and
 * the staff check that looks at realm roles. The helpers stack up, with part() encoding one
 * segment, jwt() joining a payload to a fixed header and withRoles() wrapping a role list. The
 * signature is the plain text "sig", so a decoded payload says nothing about who issued the token.
 */
#include "Services/Auth/JwtPayload.h"
#include "Services/Auth/StaffAccount.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Tokens use the URL alphabet without "=" padding, so the decoder must cope with segments whose
// length isn't a multiple of four.
QString part(const QByteArray& json)
{
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString jwt(const QByteArray& payloadJson)
{
    return part(R"({"alg":"none"})") + QLatin1Char('.') + part(payloadJson) + QStringLiteral(".sig");
}

// Takes raw JSON, not a list, so that a case can also put a value of the wrong type under "roles".
QString withRoles(const QByteArray& rolesJson)
{
    return jwt(R"({"sub":"1","realm_access":{"roles":)" + rolesJson + "}}");
}

} // namespace

TEST(JwtPayloadTest, ReadsThePayloadOfAThreePartToken)
{
    // "?>" in the payload encodes to base64url "-" and "_", which must be mapped back.
    const auto payload = JwtPayload::decodeJWTPayload(jwt(R"({"email":"a@b.c","name":"?>?>"})"));

    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->value(QStringLiteral("email")).toString(), QStringLiteral("a@b.c"));
    EXPECT_EQ(payload->value(QStringLiteral("name")).toString(), QStringLiteral("?>?>"));
}

TEST(JwtPayloadTest, RefusesEverythingThatIsNotAnObjectInTheMiddleOfThreeParts)
{
    // Valid by itself, so in the cases that use it whole only the number of parts is wrong. The
    // others damage it with a single character: Qt's default base64 decoding skips foreign
    // characters, and a decoder that relied on it would accept them. In "abcde" the fifth
    // character stands alone and carries 6 bits, too few for a byte.
    const QString object = part(R"({"a":1})");
    const struct
    {
        const char* what;
        QString token;
    } cases[] = {
        {"two parts", QStringLiteral("h.") + object},
        {"four parts", QStringLiteral("h.") + object + QStringLiteral(".s.x")},
        {"array payload", jwt("[1,2]")},
        {"not JSON", jwt("not json")},
        {"length mod 4 is 1", QStringLiteral("h.abcde.s")},
        {"space inside",
         QStringLiteral("h.") + object.left(4) + QLatin1Char(' ') + object.mid(4) + QStringLiteral(".s")},
        {"line break inside",
         QStringLiteral("h.") + object.left(4) + QLatin1Char('\n') + object.mid(4) + QStringLiteral(".s")},
        {"character outside the alphabet", QStringLiteral("h.") + object + QStringLiteral("*.s")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(JwtPayload::decodeJWTPayload(c.token)) << c.what;
    }
}

TEST(StaffAccountTest, RefusesStaffRealmRolesUnlessAdmin)
{
    // One staff role among others is enough, but "admin" cancels it. Names are compared whole and
    // with case, so "superadmin" isn't taken for "admin" and "Support" is no staff role. A list
    // with a non-string entry counts as no roles at all, and roles outside realm_access are
    // ignored. A token that can't be decoded is simply not staff.
    const struct
    {
        QString token;
        bool staff;
    } cases[] = {
        {withRoles(R"(["support_agent"])"), true},
        {withRoles(R"(["user","analyst"])"), true},
        {withRoles(R"(["superadmin"])"), true},
        {withRoles(R"(["admin","support"])"), false},
        {withRoles(R"(["Support"])"), false},
        {withRoles(R"(["user"])"), false},
        {withRoles(R"(["support",7])"), false},
        {withRoles(R"("support")"), false},
        {jwt(R"({"resource_access":{"app":{"roles":["support"]}}})"), false},
        {jwt(R"({"sub":"1"})"), false},
        {QStringLiteral("opaque-access-token"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StaffAccount::isStaffToken(c.token), c.staff) << c.token.toStdString();
    }
    EXPECT_FALSE(StaffAccount::staffRoles().contains(QStringLiteral("admin")));
}
