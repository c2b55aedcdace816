#pragma once

#include "Models/Meetings/Meeting.h"

#include <QColor>
#include <QWidget>

// The meeting page's title block: the title on one elided line, and under it the date, length and
// speakers with the participants' overlapping avatars. It rises into place the first time it shows
// a meeting and is built anew, without moving, for every later change.
class MeetingTitleBlock : public QWidget
{
    Q_OBJECT

public:
    // `background`: the page's colour, the ring around each avatar.
    explicit MeetingTitleBlock(QColor background, QWidget* parent = nullptr);

    void render(const Meeting& meeting);

private:
    QWidget* buildAvatars(const Meeting& meeting, QWidget* parent) const;

    QColor m_background;
};
