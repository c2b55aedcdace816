/*
 * Stands in for the system's screen capture and lets a test reach the stream that the code under
 * test has created.
 */
#pragma once

#include "ManualScreenCaptureStream.h"

#include <QList>

// Hands out ManualScreenCaptureStreams and keeps a pointer to the latest.
class ManualScreenCaptureSource : public ScreenCaptureSource
{
public:
    QList<ScreenCaptureTarget> targets() override { return {}; }
    std::unique_ptr<ScreenCaptureStream> createStream() override
    {
        auto stream = std::make_unique<ManualScreenCaptureStream>(startError);
        latest = stream.get();
        return stream;
    }

    // Copied into each stream as it is created, so set it before createStream().
    std::optional<QString> startError;
    // Not owned: it dangles once the stream's owner destroys it.
    ManualScreenCaptureStream* latest = nullptr;
};
