#pragma once

#include "GalleryEntry.h"

#include <QList>

// The overlay's result panel and text panel in the states they are shown in, each over a model of
// its own.
class GalleryOverlayPanels
{
public:
    static QList<GalleryEntry> entries();
};
