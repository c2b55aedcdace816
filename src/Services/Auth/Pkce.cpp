/*
 * Makes the random values and the challenge as unpadded base64url text, which fits a URL as it is.
 * Verifier and state come from separate draws, so neither can be derived from the other.
 */
#include "Services/Auth/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QString randomBase64Url()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

} // namespace

QString Pkce::generateCodeVerifier()
{
    return randomBase64Url();
}

QString Pkce::generateCodeChallenge(const QString& verifier)
{
    // The digest covers the 43-character text, not the 32 bytes behind it, because the server
    // hashes the text it receives.
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(kBase64Url));
}

QString Pkce::generateState()
{
    return randomBase64Url();
}
