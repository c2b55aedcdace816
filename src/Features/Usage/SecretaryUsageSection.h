#pragma once

#include "Models/Meetings/Meeting.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class DSCountUp;
class DSLabel;
class MeetingsListing;
class UsageBarChart;

// The meetings of the current month at the end of the usage tab: how many, how long on average
// and how they fall across four ranges of days of the month. Loads the meetings once it comes on
// screen, unless they were loaded before; every change of the list shows at once.
class SecretaryUsageSection : public QWidget
{
    Q_OBJECT

public:
    struct Range
    {
        QString label;
        qint64 count = 0;
    };

    explicit SecretaryUsageSection(MeetingsListing& store, QWidget* parent = nullptr);

    // Meetings that began in the calendar month of `now`, in local time, in the list's order.
    static QList<Meeting> monthMeetings(const QList<Meeting>& meetings, const QDateTime& now);
    // The four ranges of days "1–7", "8–14", "15–21" and "22–".
    static QList<Range> ranges(const QList<Meeting>& monthMeetings);
    // Whole minutes of the mean length (whole seconds first).
    static qint64 averageMinutes(const QList<Meeting>& monthMeetings);

    DSCountUp* countFigure() const { return m_count; }
    DSLabel* averageLabel() const { return m_average; }
    UsageBarChart* chart() const { return m_chart; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader(bool isMock);
    QWidget* buildCard();
    void renderFigures();
    QCoro::Task<> appear();

    QPointer<MeetingsListing> m_store;
    DSCountUp* m_count = nullptr;
    DSLabel* m_average = nullptr;
    UsageBarChart* m_chart = nullptr;
};
