#pragma once

#include "GalleryEntry.h"

#include <QList>

// The application's screens and sheets and the parts of the usage and support screens, over preview
// stand-ins: sign-in, the wizard, the main window, settings, home, usage, support, account, the
// meeting recording window and the meetings.
class ScreensGallery
{
public:
    static QList<GalleryEntry> entries();
};
