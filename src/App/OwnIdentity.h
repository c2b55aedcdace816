#pragma once

#include <QString>

// The application's name, maker, version and desktop entry as the desktop and QSettings know them,
// and the icon every one of its windows carries (the recording window's and the dialogs' as much as
// the main window's).
namespace OwnIdentity {

// The names, applied once, right after the QApplication is made.
void apply(const QString& version);

// The icon, applied once the first window is on screen: drawn from its SVG through Qt's SVG icon
// engine (a plugin loaded for it) at each size the window manager is given, work the first picture
// does not need. Qt hands the application's icon to every window without one of its own, those
// made before as well as those made later.
void applyIcon();

} // namespace OwnIdentity
