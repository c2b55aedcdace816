#pragma once

#include <QString>

// Whether dictation can record: an input device exists and can be opened now.
class MicrophoneProbe
{
public:
    struct Status
    {
        bool present = false;
        bool openable = false;
        // No sound server answered: there was no device to look for.
        bool noSoundServer = false;

        bool usable() const { return present && openable; }
    };

    // Why a status cannot record, in the interface language, as the permission rows show it; empty
    // for a usable microphone.
    static QString note(const Status& status);

    virtual ~MicrophoneProbe() = default;
    virtual Status probe() = 0;
};
