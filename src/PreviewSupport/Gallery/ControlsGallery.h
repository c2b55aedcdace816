#pragma once

#include "GalleryEntry.h"

#include <QList>

// The design system in each of its states: tokens, marks, motion, buttons, layout, controls, forms,
// the shared components and the D2 kit.
class ControlsGallery
{
public:
    static QList<GalleryEntry> entries();
};
