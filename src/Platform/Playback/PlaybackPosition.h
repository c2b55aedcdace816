#pragma once

#include <QtGlobal>

// Where the queue of parts stands: the part at its head (-1 once it has run out) and the seconds
// heard of it, for the commands up to `generation`.
struct PlaybackPosition
{
    quint64 generation = 0;
    int part = 0;
    double seconds = 0;
};

// What the player was last asked for: the queue's head and position (changed together with the
// generation), the rate and whether it plays.
struct PlaybackCommand
{
    quint64 generation = 0;
    int part = 0;
    double seconds = 0;
    double rate = 1;
    bool playing = false;
};
