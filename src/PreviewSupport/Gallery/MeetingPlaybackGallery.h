#pragma once

#include "GalleryEntry.h"

#include <QList>

// The meeting player card and the full-screen player's content over a clock without sound, in
// their paused and playing states.
class MeetingPlaybackGallery
{
public:
    static QList<GalleryEntry> entries();
};
