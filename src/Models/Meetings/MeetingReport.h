#pragma once

#include "Models/Meetings/MeetingProtocolItem.h"
#include "Models/Meetings/MeetingSummaryPoint.h"
#include "Models/Meetings/MeetingTask.h"

#include <QList>
#include <QStringList>

// The report (protocol) of a meeting.
struct MeetingReport
{
    QString overview;
    QStringList decisions;
    QList<MeetingTask> tasks;
    QStringList openQuestions;
    QStringList keyPoints;
    QStringList keywords;
    QList<MeetingSummaryPoint> summaryPoints;
    QList<MeetingProtocolItem> protocolItems;

    // Whether screens and exports use the detailed layout: there are protocol items or summary points.
    bool isDetailed() const { return !protocolItems.isEmpty() || !summaryPoints.isEmpty(); }

    friend bool operator==(const MeetingReport& a, const MeetingReport& b);
};
