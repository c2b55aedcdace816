#pragma once

#include <QString>

// One participant of a meeting. The initials are the avatar's text and the participant key that
// transcript lines, speaker segments and tasks name the participant by.
struct MeetingPerson
{
    QString initials;
    QString name;
    quint32 colorHex = 0; // 0xRRGGBB

    friend bool operator==(const MeetingPerson& a, const MeetingPerson& b);
};

size_t qHash(const MeetingPerson& person, size_t seed = 0);
