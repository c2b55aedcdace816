#pragma once

#include <QString>

// The application's name, maker, version and desktop entry as the desktop and QSettings know them,
// and the icon every one of its windows carries (the recording window's and the dialogs' as much as
// the main window's). Applied once, right after the QApplication is made.
namespace OwnIdentity {

void apply(const QString& version);

} // namespace OwnIdentity
