/*
 * Checks the random values of the sign-in flow for shape and freshness, and the derived challenge
 * against a fixed pair.
 */
#include "Services/Auth/Pkce.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(PkceTest, VerifierAndChallengeAreUnpaddedBase64UrlOf43Characters)
{
    // A SHA-256 digest is 256 bits; at 6 bits a character that takes 43 characters once the
    // padding is dropped.
    const QRegularExpression base64Url(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    const QString verifier = Pkce::generateCodeVerifier();

    EXPECT_TRUE(base64Url.match(verifier).hasMatch()) << verifier.toStdString();
    EXPECT_TRUE(base64Url.match(Pkce::generateCodeChallenge(verifier)).hasMatch());
    EXPECT_TRUE(base64Url.match(Pkce::generateState()).hasMatch());
    // Two calls in a row must differ.
    EXPECT_NE(Pkce::generateCodeVerifier(), verifier);
    EXPECT_NE(Pkce::generateState(), Pkce::generateState());
}

TEST(PkceTest, ChallengeIsTheS256OfTheVerifier)
{
    // The example pair of the PKCE standard (RFC 7636, appendix B).
    EXPECT_EQ(Pkce::generateCodeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}
