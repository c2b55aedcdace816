#pragma once

#include <QString>
#include <QStringList>

// The account the OpenID Connect test peer signs in: the claims of its tokens.
struct OidcUser
{
    QString subject = QStringLiteral("3f6c1a52-7d1e-4c1b-9a57-0c9b8e2d4f10");
    QString email = QStringLiteral("user@kestro.local");
    QString name = QStringLiteral("Test User");
    QString picture;   // no "picture" claim when empty
    QStringList roles; // realm roles, e.g. "support" for a staff account
};
