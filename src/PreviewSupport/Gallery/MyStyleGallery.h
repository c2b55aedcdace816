#pragma once

#include "GalleryEntry.h"

#include <QList>

// The "Мой стиль" screen's tabs in the main window, its editor sheets, and its rows, group editor
// and application picker on their own.
class MyStyleGallery
{
public:
    static QList<GalleryEntry> entries();
};
