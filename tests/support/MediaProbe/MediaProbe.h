#pragma once

#include <QString>

#include <optional>
#include <vector>

// Reads a media file back through FFmpeg: the first audio stream decoded to mono float, or the
// video stream's size and frame count.
struct MediaProbe
{
    QString codec;
    QString container;
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
    int width = 0;
    int height = 0;
    int videoFrames = 0;
    double durationSeconds = 0;

    static std::optional<MediaProbe> audio(const QString& path);
    static std::optional<MediaProbe> video(const QString& path);
};
