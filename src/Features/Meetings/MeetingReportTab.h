#pragma once

#include "Features/Meetings/ReportTabState.h"
#include "Models/Meetings/Meeting.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

// The report tab of the meeting page: the report (the detailed layout with keywords, summary and
// protocol, or the overview and decisions), its tasks, open questions and key points, and the
// rebuild banner or button; or, without a report, the empty state that offers to create one.
class MeetingReportTab : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> generateReport;
        std::function<void(QString taskID)> toggleTask;
        std::function<void(qint64 seconds)> seek;
    };

    // `animate`: the blocks enter one after another (the first build of the tab).
    MeetingReportTab(const Meeting& meeting, Actions actions, bool animate, QWidget* parent = nullptr);

    const ReportTabState& state() const { return m_state; }
    // The titles of the sections shown, top to bottom.
    QStringList sectionTitles() const { return m_sections; }

private:
    void buildEmptyState(const Meeting& meeting);
    void buildReport(const Meeting& meeting);
    void buildDetailedHead(const MeetingReport& report);
    void buildLegacyHead(const MeetingReport& report);
    QWidget* rebuildBanner(const Meeting& meeting);
    QWidget* section(const QString& title, double delay, QWidget* content);
    QWidget* bulletList(const QStringList& items, bool questions);
    QWidget* timeButton(qint64 seconds);
    QWidget* protocolItem(const MeetingProtocolItem& item);
    void enter(QWidget* widget, double duration, double delay);

    Actions m_actions;
    bool m_animate;
    ReportTabState m_state;
    QVBoxLayout* m_layout;
    QStringList m_sections;
};
