#pragma once

#include "Core/Base/Result.h"

#include <QString>

class AccessibilityBus;
class SessionProbe;

// What dictation needs of the desktop beyond its own windows. "Trusted" means the session lets
// this application watch the push-to-talk key in every application and type the paste keystroke
// (an X11 display with XInput2 and XTEST). Reading other applications' text fields needs the
// accessibility bus, which, unlike the rest, the user can switch on from here.
class AccessibilityHelper
{
public:
    AccessibilityHelper(const SessionProbe& session, AccessibilityBus& bus);

    bool isTrusted() const;
    // What keeps the session from trusting this application, as the permission rows say it.
    QString untrustedNote() const;
    // The road the paste takes in this session, as the first-run permission row names it.
    QString inputRoad() const;
    bool isAccessibilityBusEnabled() const;
    // Switches the accessibility bus on when it is off; nothing else can be granted from inside the
    // session.
    Result<void, QString> promptIfNeeded();

private:
    const SessionProbe& m_session;
    AccessibilityBus& m_bus;
};
