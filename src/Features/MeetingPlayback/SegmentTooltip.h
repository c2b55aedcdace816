#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// The dark bubble over a hovered speaker marker: the speaker's name and the turn's start on one
// line, under them the turn's quote in guillemets, at most two lines and 200 pt wide.
class SegmentTooltip
{
public:
    SegmentTooltip(QString name, QString at, QString quote);

    QSizeF size() const;
    // Paints the bubble with its bottom centre on `bottomCentre`.
    void paint(QPainter& painter, const QPointF& bottomCentre) const;

private:
    double quoteWidth() const;
    double quoteHeight() const;

    QString m_name;
    QString m_at;
    QString m_quoted;
};
