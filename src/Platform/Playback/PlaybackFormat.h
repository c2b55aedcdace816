#pragma once

#include <QtGlobal>

#include <functional>

// What the decoders hand to the audio output: interleaved 32-bit float stereo at 48 kHz.
namespace PlaybackFormat {
constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * int(sizeof(float));
} // namespace PlaybackFormat

// Sees every block of samples the player hands to its audio output, as it hands it over: interleaved
// in the format above, with the generation of the command (play, seek, rate) that produced it.
// Called on the playback thread; it must return quickly and must not call back into the player.
using PlaybackTap = std::function<void(quint64 generation, const float* samples, qsizetype frames)>;
