#pragma once

#include <QString>

// Why the capture engine could not start: no converter to the streaming format could be built, or
// the input device refused (with the system's own description).
struct AudioCaptureError
{
    enum class Kind
    {
        ConverterUnavailable,
        DeviceFailed
    };

    Kind kind = Kind::DeviceFailed;
    QString description;

    friend bool operator==(const AudioCaptureError&, const AudioCaptureError&) = default;
};
