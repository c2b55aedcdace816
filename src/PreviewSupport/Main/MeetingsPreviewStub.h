#pragma once

#include "Core/Protocols/MeetingsListing.h"

// A meetings list the previews fill by hand; its loads change nothing.
class MeetingsPreviewStub : public MeetingsListing
{
    Q_OBJECT

public:
    using MeetingsListing::MeetingsListing;

    QList<Meeting> meetings() const override { return m_meetings; }
    bool isMock() const override { return m_isMock; }
    QCoro::Task<> loadIfNeeded() override;

    void setMeetings(QList<Meeting> meetings);
    void setMock(bool isMock) { m_isMock = isMock; }

    // Six meetings of this month spread over its first three weeks.
    static QList<Meeting> sampleMonth(const QDate& today);

private:
    QList<Meeting> m_meetings;
    bool m_isMock = false;
};
