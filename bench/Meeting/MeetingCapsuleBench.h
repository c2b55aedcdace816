#pragma once

#include <benchmark/benchmark.h>

// The meeting's capsule animating for a second, with a compositor or without one.
void meetingCapsule(benchmark::State& state, bool compositorRunning);
// The same for the capsule of a dictation started from the bubble.
void dictationCapsule(benchmark::State& state, bool compositorRunning);
// The meeting's capsule with the recording window open beside it on its notes tab (the clock, its
// pulsing dot and the live bars running), with a compositor or without one.
void recordingWindow(benchmark::State& state, bool compositorRunning);
