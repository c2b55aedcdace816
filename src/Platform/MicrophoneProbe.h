#pragma once

// Whether dictation can record: an input device exists and can be opened now.
class MicrophoneProbe
{
public:
    struct Status
    {
        bool present = false;
        bool openable = false;

        bool usable() const { return present && openable; }
    };

    virtual ~MicrophoneProbe() = default;
    virtual Status probe() = 0;
};
