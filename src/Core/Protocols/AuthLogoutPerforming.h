#pragma once

// Signs the user out: returns once the stored session is deleted and the published identity is
// cleared; ending the session at the identity server continues on its own.
class AuthLogoutPerforming
{
public:
    virtual ~AuthLogoutPerforming() = default;

    virtual void logout() = 0;
};
