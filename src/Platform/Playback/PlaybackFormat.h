#pragma once

// What the decoders hand to the audio output: interleaved 32-bit float stereo at 48 kHz.
namespace PlaybackFormat {
constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * int(sizeof(float));
} // namespace PlaybackFormat
