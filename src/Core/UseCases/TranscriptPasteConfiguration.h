#pragma once

#include <functional>

// The actions around one paste: pause the push-to-talk key while the synthetic keystroke is in
// flight, resume it a while after.
struct TranscriptPasteConfiguration
{
    std::function<void()> pauseGlobalHotkey;
    std::function<void()> resumeGlobalHotkey;
    double resumeDelaySeconds = 0.25;
};
