#pragma once

#include <QColor>

// The recording window's own colours, beside the design system's tokens.
struct RecordingWindowColors
{
    static QColor window() { return QColor(0xFB, 0xFA, 0xFD); }
    static QColor soft() { return QColor(0xFD, 0xEC, 0xEB); }
    static QColor text() { return QColor(0xC0, 0x50, 0x4D); }
    static QColor others() { return QColor(0xE0, 0x7A, 0x5F); }
    static QColor filledHover() { return QColor(0xE8, 0xE6, 0xEE); }
};
