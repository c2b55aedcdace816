#pragma once

#include "Features/MeetingPlayback/FloatingBubble.h"

#include <QString>

// The dark bubble over the chapter bar: the hovered chapter's title (one line, at most 240 pt,
// cut at its end) and the pointer's time, over the window's other widgets (see FloatingBubble); it
// fades in and out.
class ChapterTooltip : public FloatingBubble
{
public:
    explicit ChapterTooltip(QWidget* window);

    void showAt(const QString& title, const QString& at, const QPoint& bottomCentreInWindow);

    QString title() const { return m_title; }
    QString at() const { return m_at; }
    // The bubble's own size, without the room for its shadow.
    QSizeF bubbleSize() const;
    // The title as drawn: cut with an ellipsis past 240 pt.
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_at;
};
