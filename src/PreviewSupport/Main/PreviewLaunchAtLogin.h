#pragma once

#include "Core/Protocols/LaunchAtLoginControlling.h"

// A login item for previews: off, never needing approval, and never changed.
class PreviewLaunchAtLogin : public LaunchAtLoginControlling
{
public:
    bool isEnabled() const override { return false; }
    bool requiresApproval() const override { return false; }
    bool setEnabled(bool) override { return false; }
};
