#pragma once

#include <QString>

class InfoPlist;

// The server addresses and the application's URL scheme, read from the Info.plist packaged with
// the application. Values are used exactly as stored (no trimming, no slash handling).
//
// Where the file is found, first match wins:
//   1. the file named by the environment variable KESTRO_INFO_PLIST (development and tests);
//   2. Info.plist in the resources folder of the tree the application runs from, built or
//      installed (InstallLayout::resourcesDir());
//   3. the copy compiled into the application.
//
// Each value is looked up once, at its first read, thread-safely; a key that is missing or empty
// logs "AppEnvironment: missing Info.plist key <key>..." at critical level and reads as the empty
// text, so only the client that needs it fails.
class AppEnvironment
{
public:
    static QString apiBaseURL();
    static QString wsBaseURL();
    static QString authIssuerURL();
    static QString oauthRedirectScheme();
    static QString oauthRedirectURI();

    // The file the values come from (empty when only the compiled-in copy is left).
    static QString infoPlistPath();

    // The lookup of one key in a list: its text, or the empty text after the missing-key report.
    static QString string(const InfoPlist& plist, const QString& key);

    static QString missingKeyMessage(const QString& key);
};
