/*
 * Builds request paths as plain strings from three fixed collection roots. Identifiers go through
 * segment() first, and its refusal is passed up unchanged by item() and part(), so no path is
 * formed around a bad identifier.
 */
#include "Services/Secretary/SecretaryPaths.h"

#include <QUrl>

QString SecretaryPaths::recordings()
{
    return QStringLiteral("/api/capture/recordings");
}

QString SecretaryPaths::shared()
{
    return QStringLiteral("/api/capture/shared");
}

QString SecretaryPaths::processor()
{
    return QStringLiteral("/api/recording-processor/meetings");
}

SecretaryPaths::Path SecretaryPaths::segment(const QString& identifier)
{
    // Percent-encoding leaves dots as they are, so "." and ".." would still act as relative steps
    // when a URL is resolved.
    if (identifier.isEmpty() || identifier == QLatin1String(".") || identifier == QLatin1String("..")) {
        return makeError(
            SecretaryError::of(SecretaryError::Kind::badURL,
                               QStringLiteral("an empty or dot-segment identifier names no item")));
    }
    // The listed characters are legal inside a path segment and stay readable; "/" is not among
    // them, so "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier, "!$&'()*+,;=:@"));
}

SecretaryPaths::Path SecretaryPaths::item(const QString& collection, const QString& identifier,
                                          const QString& suffix)
{
    const auto encoded = segment(identifier);
    if (!encoded) {
        return makeError(encoded.error());
    }
    return collection + QLatin1Char('/') + *encoded + suffix;
}

SecretaryPaths::Path SecretaryPaths::part(const QString& ref, const QString& partID, const QString& action)
{
    const auto encoded = segment(partID);
    if (!encoded) {
        return makeError(encoded.error());
    }
    // item() appends its suffix as it stands, so the part identifier has to be encoded before this
    // call.
    return item(processor(), ref, QStringLiteral("/parts/") + *encoded + action);
}
