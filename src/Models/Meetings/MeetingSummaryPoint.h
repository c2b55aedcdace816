#pragma once

#include <QString>

#include <optional>

// One point of a detailed report's summary; start is the second of the meeting it refers to.
struct MeetingSummaryPoint
{
    QString text;
    std::optional<qint64> start;

    friend bool operator==(const MeetingSummaryPoint& a, const MeetingSummaryPoint& b);
};

size_t qHash(const MeetingSummaryPoint& point, size_t seed = 0);
