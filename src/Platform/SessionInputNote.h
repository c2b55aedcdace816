#pragma once

#include "Platform/SessionCapabilities.h"

#include <QString>

// The sentence, in the interface language, that the permission rows show where the session keeps
// the push-to-talk key or the paste from other applications, with what the user can do about it;
// empty where the session allows both.
namespace SessionInputNote {

QString text(const SessionCapabilities& capabilities);

} // namespace SessionInputNote
