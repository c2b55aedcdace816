#pragma once

#include "Models/Meetings/Meeting.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

// The user's meetings, their own and those shared with them, as the usage figures read them.
class MeetingsListing : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MeetingsListing() override;

    virtual QList<Meeting> meetings() const = 0;
    // True only for a store over sample data.
    virtual bool isMock() const = 0;
    // Loads the meetings unless an earlier load succeeded.
    virtual QCoro::Task<> loadIfNeeded() = 0;

Q_SIGNALS:
    void meetingsChanged();
};
