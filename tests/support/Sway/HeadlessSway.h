#pragma once

#include "HeadlessWlroots.h"

// Sway on the headless back end, without XWayland unless told.
class HeadlessSway : public HeadlessWlroots
{
public:
    explicit HeadlessSway(XWayland xwayland = XWayland::Disabled) : HeadlessWlroots(xwayland) {}

    static bool installed();

    // Runs the commands through the compositor's IPC socket (swaymsg), as a user's key binding
    // would; the reason when they are not all carried out.
    std::optional<QString> command(const QString& commands) const;

protected:
    std::optional<QStringList> commandLine(const QTemporaryDir& folder) override;
};
