#pragma once

#include "GalleryEntry.h"

#include <QList>

// The integrations page's parts: its cards in their looks, the settings sheet and the error line.
class IntegrationsGallery
{
public:
    static QList<GalleryEntry> entries();
};
