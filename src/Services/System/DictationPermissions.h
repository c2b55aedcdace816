#pragma once

#include "Core/Base/Result.h"
#include "Services/System/AccessibilityHelper.h"

#include <QString>

class AccessibilityBus;
class MicrophoneProbe;
class SessionProbe;

// The two things dictation needs of the desktop, as the settings and the first-run setup show
// them: the microphone (an input device exists and opens) and access to other applications (the
// session lets this application watch the push-to-talk key everywhere and type the paste
// keystroke, and the accessibility bus is on so their text fields can be read). Each check asks
// the desktop afresh and may block (devices opened, the session bus asked): the views run it on a
// worker, one check at a time.
class DictationPermissions
{
public:
    struct Status
    {
        bool microphone = false;
        // Why the microphone cannot record, in the interface language; empty when it can.
        QString microphoneNote;
        // Watching keys and typing into other windows: up to the session, not to a switch.
        bool sessionInput = false;
        // Why not, and what the user can do, in the interface language.
        QString sessionInputNote;
        // The road the paste takes in this session (the portal, a virtual keyboard, X11).
        QString sessionInputRoad;
        bool accessibilityBus = false;

        bool accessibility() const { return sessionInput && accessibilityBus; }
        bool allGranted() const { return microphone && accessibility(); }
    };

    DictationPermissions(MicrophoneProbe& microphone, const SessionProbe& session, AccessibilityBus& bus);

    Status check();
    // Switches the accessibility bus on when it is off; the error says why it could not be done.
    Result<void, QString> enableAccessibility();

private:
    MicrophoneProbe& m_microphone;
    AccessibilityHelper m_accessibility;
};
