#pragma once

// The login item as the preferences see it: whether the application starts with the session,
// and the switch that registers or removes it. Each read asks the system afresh.
class LaunchAtLoginControlling
{
public:
    virtual ~LaunchAtLoginControlling();

    virtual bool isEnabled() const = 0;
    // Registered but waiting for the user's approval before it takes effect.
    virtual bool requiresApproval() const = 0;
    // Returns whether the system accepted the change.
    virtual bool setEnabled(bool enabled) = 0;
};
