#pragma once

#include "GalleryEntry.h"

#include <QList>

// The first-run wizard's hands-on steps: the push-to-talk key step, the microphone check over a
// sample microphone, the dictation and command trials in demonstration mode, and the trials' pill.
class OnboardingChecksGallery
{
public:
    static QList<GalleryEntry> entries();
};
