#pragma once

#include "Services/Dictation/MeetingIndicating.h"

class StaticMeetingIndicator : public MeetingIndicating
{
public:
    bool isActive() const override { return active; }

    bool active = false;
};
