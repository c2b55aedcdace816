#pragma once

// Whether a meeting is being recorded (push-to-talk stays out of its way).
class MeetingIndicating
{
public:
    virtual ~MeetingIndicating() = default;

    virtual bool isActive() const = 0;
};
