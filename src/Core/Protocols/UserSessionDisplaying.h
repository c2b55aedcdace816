#pragma once

#include "Core/Protocols/AuthLogoutPerforming.h"
#include "Core/Protocols/UserProfileDisplaying.h"
#include "Core/Protocols/UserProfileEditing.h"

// Everything the account sheet needs of the session: sign-out, the identity it shows and the
// name change. Adds nothing of its own.
class UserSessionDisplaying : public AuthLogoutPerforming,
                              public UserProfileDisplaying,
                              public UserProfileEditing
{};
