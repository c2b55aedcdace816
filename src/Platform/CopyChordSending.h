#pragma once

// Sends the copy shortcut (Control+C, with any modifiers the user holds released for its
// duration) to the focused window.
class CopyChordSending
{
public:
    virtual ~CopyChordSending() = default;

    virtual void sendCopyChord() = 0;
};
