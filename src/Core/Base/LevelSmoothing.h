#pragma once

// The next shown microphone level: a rising level is followed quickly, a falling one slowly, so a
// meter does not flicker.
inline float smoothedLevel(float current, float level)
{
    const float factor = level > current ? 0.6f : 0.25f;
    return current * (1 - factor) + level * factor;
}
