#pragma once

// Posts the desktop's paste chord to the focused window as synthetic input, the way a user
// pressing it would. Main thread.
class PasteKeystrokePoster
{
public:
    virtual ~PasteKeystrokePoster() = default;

    // Whether synthetic input can reach other applications in this session at all.
    virtual bool isSyntheticInputAvailable() = 0;

    virtual void postPaste() = 0;
};
