#pragma once

#include <QList>
#include <QWidget>

class DSReveal;

// The 53 × 7 squares of the activity grid, painted in one pass. The first time it is shown a
// diagonal wave grows and fades every square in, column by column and row by row; later changes
// of the levels or of the width show at once.
class UsageHeatmapCanvas : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kSpacing = 3;
    static constexpr double kColumnStep = 0.013;
    static constexpr double kRowStep = 0.022;
    static constexpr double kCellDuration = 0.5;

    explicit UsageHeatmapCanvas(QList<int> cells, double delay, QWidget* parent = nullptr);

    void setCells(const QList<int>& cells);
    const QList<int>& cells() const { return m_cells; }

    // From the start of the wave until the last square is complete.
    static double waveDuration();
    // The side of one square for the width of the whole grid block, whose weekday-label column is
    // labelWidth wide.
    static double cellSide(double blockWidth, double labelWidth);
    static double gridHeight(double cell);

    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> m_cells;
    double m_progress = 0;
    DSReveal* m_reveal;
};
