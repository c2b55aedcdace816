#pragma once

#include "Core/Protocols/LaunchAtLoginControlling.h"

#include <QString>

class UrlOpener;

// Starts the application when the user logs in, through an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/io.kestro.Kestro.desktop) that runs this executable. Desktops
// that follow the autostart rules need no approval, so requiresApproval() is always false.
class LaunchAtLoginService : public LaunchAtLoginControlling
{
public:
    explicit LaunchAtLoginService(QString executablePath);

    static QString entryPath();

    // The entry exists and is not switched off (Hidden, X-GNOME-Autostart-enabled=false).
    bool isEnabled() const override;
    bool requiresApproval() const override { return false; }
    // Writes or removes the entry; false when that failed or the executable path cannot be
    // written into an Exec line. Read isEnabled() again for the resulting state.
    bool setEnabled(bool enabled) override;
    // Shows the autostart folder in the file manager.
    bool openSystemSettings(UrlOpener& opener) const;

    // The Exec value that runs the program with no arguments, quoted and escaped as desktop
    // entries require; empty when the path holds characters an Exec line cannot carry.
    static QString execValue(const QString& program);

private:
    QString m_executablePath;
};
