#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

// Reads a media file back through FFmpeg: the first audio stream decoded to mono float, or the
// video stream's size, frame count and the colour at the centre of its last picture.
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
    // Y, U and V at the centre of the last decoded picture (4:2:0 pictures only).
    std::array<int, 3> centreYuv{};
    double durationSeconds = 0;

    static std::optional<MediaProbe> audio(const QString& path);
    static std::optional<MediaProbe> video(const QString& path);
};
