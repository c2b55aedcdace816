#pragma once

#include "GalleryEntry.h"

#include <QList>

// The dictation capsule in each of its situations: waiting (also expanded), listening, processing,
// done, an error and a meeting.
class CapsuleGallery
{
public:
    static QList<GalleryEntry> entries();
    // The standalone waveform pill at level 0.5, on its own.
    static GalleryEntry wavePillEntry();
};
