#pragma once

#include "HeadlessWlroots.h"

// Cage, the kiosk compositor on wlroots, on the headless back end with XWayland: it runs one
// program (here one that only waits) and shows every other window too, maximising or centring the
// X windows its XWayland window manager maps. It offers no data-control clipboard, and before
// release 0.2 no virtual keyboard either (offersGlobal() tells).
class HeadlessCage : public HeadlessWlroots
{
public:
    HeadlessCage() : HeadlessWlroots(XWayland::Enabled) {}

    static bool installed();

protected:
    std::optional<QStringList> commandLine(const QTemporaryDir& folder) override;
};
