#pragma once

#include "Models/Meetings/MeetingPerson.h"

#include <QWidget>

// A participant's round badge: a disc in the participant's colour with the initials in white.
class PersonAvatar : public QWidget
{
    Q_OBJECT

public:
    PersonAvatar(const MeetingPerson& person, double size, QWidget* parent = nullptr);

    QColor discColor() const;
    QString initials() const { return m_person.initials; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MeetingPerson m_person;
    double m_size;
};
