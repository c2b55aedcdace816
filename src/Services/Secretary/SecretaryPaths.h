#pragma once

#include "Core/Base/Result.h"
#include "Services/Secretary/SecretaryError.h"

#include <QString>

// The meeting service's paths under the API base. Server identifiers go into them
// percent-encoded as one segment each; an empty or dot-segment identifier is refused.
class SecretaryPaths
{
public:
    using Path = Result<QString, SecretaryError>;

    static QString recordings(); // the user's recordings ("capture" records)
    static QString shared();     // the meetings others shared with the user
    static QString processor();  // meetings being recorded, uploaded and processed

    static Path segment(const QString& identifier);
    // collection + "/" + the identifier as one segment + suffix.
    static Path item(const QString& collection, const QString& identifier, const QString& suffix = QString());
    // A registered part of a meeting: processor/<ref>/parts/<partID><action>.
    static Path part(const QString& ref, const QString& partID, const QString& action);
};
