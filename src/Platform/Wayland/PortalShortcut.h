#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One key (with modifiers held) the desktop's global shortcuts portal is asked to report. Its press
// and release reach the key source's users as the key's own KeyEvents.
struct PortalShortcut
{
    // Stable across starts, so the desktop recognises a binding it already holds.
    QString id;
    // Shown by the desktop in its shortcut dialog and settings.
    QString description;
    quint16 keyCode = 0;
    // ModifierKeyMapping flags held with the key.
    quint32 modifiers = 0;

    bool operator==(const PortalShortcut&) const = default;
};

namespace PortalShortcuts {

// The trigger the desktop is proposed, in the shortcuts notation of the portal ("CTRL+ALT+space",
// "F9", "Control_R"); empty for a key without a name there.
QString preferredTrigger(quint16 keyCode, quint32 modifiers);

} // namespace PortalShortcuts
