#pragma once

#include <QString>
#include <QUrl>

// Which media addresses may be opened for playback: https addresses, and local files inside the
// media cache folder (after following links). Nothing else reaches the media libraries, whose
// other protocols (concatenation, sub-files, other schemes) stay closed.
class MediaSourcePolicy
{
public:
    explicit MediaSourcePolicy(QString cacheFolder);

    bool allows(const QUrl& url) const;

    // The protocols the media libraries may use for an allowed address.
    static constexpr auto kProtocolWhitelist = "file,https,tls,tcp,crypto";

private:
    QString m_cacheFolder;
};
