#pragma once

#include "Models/Meetings/Meeting.h"

#include <QString>

class FullscreenWindow;
class PlaybackClock;

// The one full-screen player of the process: shows a meeting on the primary screen over the
// clock it is given, so playback goes on unchanged in the card and there. Every way out of full
// screen closes the window; closing touches no playback.
class MeetingFullscreen
{
public:
    static constexpr auto kIdentifier = "kestro.meeting-fullscreen";

    // Does nothing while a player window exists.
    static void show(const Meeting& meeting, PlaybackClock& clock);
    // Leaves full screen, which closes the window, or closes a window that is not in full screen.
    static void exit();
    static FullscreenWindow* window();
};
