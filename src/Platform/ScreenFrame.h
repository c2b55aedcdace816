#pragma once

#include <QtGlobal>

// One captured picture of a window or screen: 32-bit BGRA rows (byte order B, G, R, A). The
// memory belongs to the capture and is valid only during the callback that receives it.
struct ScreenFrame
{
    const uchar* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    // The capture clock (steady, microseconds) at which the picture was taken.
    qint64 timestampUs = 0;
    // False for a picture that could not be taken whole (the window was being unmapped, a
    // failed grab); such a frame is never written.
    bool complete = true;
};
