#pragma once

#include "GalleryEntry.h"

#include <QList>

// The meeting player card and the full-screen player's content over a clock without sound, in
// their paused and playing states, with the speaker time line or, for a meeting with chapters,
// the chapter bar.
class MeetingPlaybackGallery
{
public:
    static QList<GalleryEntry> entries();
};
