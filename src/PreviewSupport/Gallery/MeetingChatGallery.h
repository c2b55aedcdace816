#pragma once

#include "GalleryEntry.h"

#include <QList>

// The meeting chat dock at the foot of a page over the in-memory meeting service: closed, open with
// the suggestions, a conversation whose next answer is awaited, and while a recording runs.
class MeetingChatGallery
{
public:
    static QList<GalleryEntry> entries();
};
