#pragma once

#include "Platform/AudioStreamFormat.h"

#include <QtGlobal>

// One buffer as the device delivered it: `frameCount` interleaved frames in `format`. The memory
// belongs to the device and is valid only during the callback that receives it.
struct AudioInputBuffer
{
    const void* data = nullptr;
    qsizetype frameCount = 0;
    AudioStreamFormat format;

    const float* floatSamples() const { return static_cast<const float*>(data); }
    const qint16* int16Samples() const { return static_cast<const qint16*>(data); }
};
