#pragma once

#include "Models/Meetings/MeetingPerson.h"

#include <QWidget>

#include <optional>

// A participant's round badge: a disc in the participant's colour with the initials in white.
class PersonAvatar : public QWidget
{
    Q_OBJECT

public:
    PersonAvatar(const MeetingPerson& person, double size, QWidget* parent = nullptr);

    QColor discColor() const;
    // A ring of this colour stroked 2 pt wide inside the disc's edge (the page colour between
    // overlapping avatars); none by default.
    void setRing(const QColor& color);
    QString initials() const { return m_person.initials; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MeetingPerson m_person;
    double m_size;
    std::optional<QColor> m_ring;
};
