#pragma once

#include <QList>
#include <QUrl>

// The media of one meeting for playback: the audio parts in playing order and the screen videos
// with their offsets on the meeting's time line. Stored as given: no sorting, no filtering.
struct MeetingPlayback
{
    struct Video
    {
        QUrl url;
        double start = 0;
    };

    QList<QUrl> audio;
    QList<Video> videos;
};
