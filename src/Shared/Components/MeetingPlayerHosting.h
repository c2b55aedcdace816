#pragma once

#include "Models/Meetings/MeetingPlayback.h"

#include <QtGlobal>

class QWidget;

// The player card the meeting page hosts above its tabs, with its playback clock: the page loads
// the meeting's media into it, keeps its length, seeks it from the time buttons of the report and
// the transcript, and pauses it when the page goes.
class MeetingPlayerHosting
{
public:
    virtual ~MeetingPlayerHosting() = default;

    // The card; the page takes it into its scrolling column.
    virtual QWidget* card() = 0;
    virtual qint64 duration() const = 0;
    virtual void setDuration(qint64 seconds) = 0;
    // The audio parts in playing order and the screen videos; playback does not start.
    virtual void setMedia(const MeetingPlayback& playback) = 0;
    // Moves the clock to the second, clamped into the meeting's length; never starts or stops playing.
    virtual void seek(qint64 seconds) = 0;
    virtual void pause() = 0;
};
