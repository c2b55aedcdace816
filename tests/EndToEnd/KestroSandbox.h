#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

class TestServer;

// A private installation of the application for one test, in a temporary folder: its own home and
// XDG folders (configuration, data, cache, state), an Info.plist with the test server's addresses, the
// preferences written before launch, and a folder first on PATH whose "xdg-open" is the test
// browser (kestro-test-browser), which hands redirects to the application's scheme to the kestro
// executable, as a desktop with the scheme handler installed does.
class KestroSandbox
{
public:
    explicit KestroSandbox(const TestServer& server);

    // False when a file could not be written.
    bool isValid() const { return m_valid; }

    // A value of the application's preferences (the INI file it reads at launch).
    void setPreference(const QString& key, const QVariant& value);
    // The first-run wizard done, with this push-to-talk key chosen (a modifier key is watched as one).
    void finishSetup(quint16 pushToTalkKeyCode, bool modifierKey);

    // The environment a kestro process of this sandbox runs in.
    QProcessEnvironment environment() const;

    // The application's home folder (what it reads of the user's own files, as the coding agents'
    // session logs, comes from here).
    QString homeFolder() const;
    QString logFolder() const;
    QString historyFile() const;
    QString browserCommand() const;

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    bool writeBrowserCommand();

    QTemporaryDir m_dir;
    bool m_valid = false;
};
