#pragma once

#include "HeadlessWlroots.h"

// Sway on the headless back end, without XWayland unless told.
class HeadlessSway : public HeadlessWlroots
{
public:
    explicit HeadlessSway(XWayland xwayland = XWayland::Disabled) : HeadlessWlroots(xwayland) {}

    static bool installed();

    // With the compositor's IPC socket in SWAYSOCK, as Sway gives every program it starts.
    QProcessEnvironment clientEnvironment() const override;

    // Runs the commands through the compositor's IPC socket (swaymsg), as a user's key binding
    // would; the reason when they are not all carried out.
    std::optional<QString> command(const QString& commands) const;
    // The compositor's IPC socket (sway-ipc.<uid>.<pid>.sock in its runtime folder); none before it
    // made one.
    std::optional<QString> ipcSocket() const;

protected:
    std::optional<QStringList> commandLine(const QTemporaryDir& folder) override;
};
