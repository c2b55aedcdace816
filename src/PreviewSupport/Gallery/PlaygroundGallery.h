#pragma once

#include "GalleryEntry.h"

#include <QList>

// The design playground's pages and parts: the motion page (with its sheet), the components page
// (with its settings sheet), the recognition and command rows at rest and hovered, and the
// playground's root with each page selected.
class PlaygroundGallery
{
public:
    PlaygroundGallery() = delete;

    static QList<GalleryEntry> entries();
};
