#pragma once

#include "Models/Meetings/Meeting.h"

#include "Shared/Styles/Controls/DSSurfaceFrame.h"

class DSLabel;
class LineClampLabel;

// The sidebar card of the meetings list: the report overview of one meeting (the hovered row's, or
// the newest one with a report) under its title and one-line description, or a hint while the
// meeting has no report.
class ReportPreviewCard : public DSSurfaceFrame
{
    Q_OBJECT

public:
    explicit ReportPreviewCard(QWidget* parent = nullptr);

    void setMeeting(const Meeting& meeting, bool isHovered);
    QString heading() const;
    QString overview() const;
    QColor overviewColor() const;

private:
    DSLabel* m_heading;
    DSLabel* m_title;
    DSLabel* m_meta;
    LineClampLabel* m_overview;
};
