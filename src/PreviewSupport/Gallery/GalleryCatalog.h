#pragma once

#include "GalleryEntry.h"

#include <QList>

// Every shared control of the application, the sign-in screen, the dictation capsule and the
// overlay's panels, in each of their states.
class GalleryCatalog
{
public:
    static QList<GalleryEntry> entries();

    // Puts a widget into its hovered or pressed look without a real pointer.
    static void hover(QWidget* widget);
    static void press(QWidget* widget);
};
