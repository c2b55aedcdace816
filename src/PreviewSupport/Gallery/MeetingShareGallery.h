#pragma once

#include "GalleryEntry.h"

#include <QList>

// The meeting share sheet over an in-memory meeting service: link access off, on, and on just
// after the link was copied.
class MeetingShareGallery
{
public:
    static QList<GalleryEntry> entries();
};
