#pragma once

#include <QString>
#include <QWidget>

class DSTween;

// The dark bubble over the chapter bar: the hovered chapter's title (one line, at most 240 pt,
// cut at its end) and the pointer's time. It lies over the window's other widgets, its bottom
// centre on a point of the window, takes no pointer input, and fades in and out.
class ChapterTooltip : public QWidget
{
public:
    explicit ChapterTooltip(QWidget* window);

    void showAt(const QString& title, const QString& at, const QPoint& bottomCentreInWindow);
    void dismiss();

    QString title() const { return m_title; }
    QString at() const { return m_at; }
    // The bubble's own size, without the room for its shadow.
    QSizeF bubbleSize() const;
    // The title as drawn: cut with an ellipsis past 240 pt.
    QString shownTitle() const;
    // How much of the bubble shows, 0..1.
    double opacity() const;
    // Whether the bubble shows or is fading in.
    bool isShowing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(double target);

    QString m_title;
    QString m_at;
    DSTween* m_opacity;
};
