#pragma once

#include <QString>

#include <optional>

// One item of a detailed report's protocol; start is the second of the meeting where it begins.
struct MeetingProtocolItem
{
    QString title;
    std::optional<qint64> start;
    QString context;
    QString actions;
    QString responsible;
    QString deadline;

    friend bool operator==(const MeetingProtocolItem& a, const MeetingProtocolItem& b);
};

size_t qHash(const MeetingProtocolItem& item, size_t seed = 0);
