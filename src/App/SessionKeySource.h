#pragma once

#include "Platform/KeyEventSource.h"

#include <memory>

class PortalSessionProbe;
class SessionProbe;
class SettingsViewModel;
class ShortcutBinding;
class SyntheticKeyLedger;
class UserDefaults;

// The push-to-talk key's source for the session the probe finds: XInput2 in an X11 session; in a
// Wayland session the desktop portal's global shortcuts, else the keyboards' evdev devices where
// the user may read them, else XInput2 through XWayland (which sees only X11 applications' keys).
namespace SessionKeySource {

// A portal's source keeps in `defaults` whether the user had the desktop bind the keys.
std::unique_ptr<KeyEventSource> make(const SessionProbe& probe, SyntheticKeyLedger* ledger,
                                     UserDefaults& defaults);

// A portal's source is told the keys to bind: the push-to-talk key the preferences hold (bound again
// when it changes) and the voice companion's Control+Alt+Space; a refusal or a portal that fails
// or goes reaches the probe, so the permission rows say it. Other sources see every key.
void followPreferences(KeyEventSource& source, SettingsViewModel& settings, PortalSessionProbe& probe);

// A portal's source of a user whose setup is complete (a returning user: a new login, a
// reinstall, a profile made in an X11 session) is bound at this start when the desktop holds none
// of its keys, unless the user declined the desktop's dialog before. Called once the first window
// is up, so the desktop's dialog opens above it.
void bindForCompletedSetup(KeyEventSource& source, const SettingsViewModel& settings);

// The desktop's binding of a portal's source, which the wizard's key step and the settings ask
// for, made once the source follows the preferences (it starts the source's session); none for
// the other sources, which need no binding.
std::unique_ptr<ShortcutBinding> binding(KeyEventSource& source);

} // namespace SessionKeySource
