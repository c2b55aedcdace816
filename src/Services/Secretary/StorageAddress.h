#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The rules for storage and media addresses that the meeting service hands out (pre-signed
// upload targets, playback media). Such an address is used only when it is https with a host;
// plain http only while the API base it came from is itself on this machine (the local test
// server). Every other scheme, file: among them, is refused: Qt would write an upload into a
// local file. The query of a pre-signed address is its signature, so logs show the address
// without it.
class StorageAddress
{
public:
    static std::optional<QUrl> parse(const QString& text, const QString& apiBaseURL);
    static QString forLog(const QUrl& url);
};
