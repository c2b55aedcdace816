#pragma once

#include "Core/Base/CancelToken.h"
#include "Core/Base/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Joins recorded media files into one MPEG-4 file, copying their compressed packets wherever the
// files allow it: the audio files back to back on one audio track, and for a movie the video files
// each at its offset on one video track. A video that starts before the end of what is already placed loses
// its head; one that lies wholly behind it is left out. Only the first video's orientation is kept.
class MediaComposer
{
public:
    enum class Container
    {
        m4a,
        mp4
    };
    struct VideoPiece
    {
        double start = 0;
        QString path;
    };
    struct Plan
    {
        Container container = Container::m4a;
        QStringList audio;
        // Earliest start first; used only for an mp4.
        QList<VideoPiece> videos;
        QString outputPath;
    };
    // How the file was written: packets copied, or a track decoded and encoded again.
    enum class Method
    {
        passthrough,
        reencoded
    };
    enum class Failure
    {
        cancelled,
        failed,
        // What composes is not installed: `detail` says so in the interface's language.
        unavailable
    };
    struct Error
    {
        Failure failure = Failure::failed;
        QString detail;
    };
    // The share of the file written so far, from 0 to 1.
    using Progress = std::function<void(double share)>;

    virtual ~MediaComposer() = default;

    // Writes the file and blocks until it is complete: call it off the main thread. `progress` is
    // called on the calling thread. After a failure or a cancel, whatever was written at the output
    // path is the caller's to remove.
    virtual Result<Method, Error> compose(const Plan& plan, const Progress& progress,
                                          const CancelToken& cancel) const = 0;
};
