#pragma once

#include <QElapsedTimer>
#include <QWidget>

class DSTween;

// The motion playground's activity grid: 53 weeks by 7 days of square cells, 3 pt apart, shaded
// by a fixed pseudo-random pattern. Painted in one widget: each cell pops in from a fifth of its
// size after 0.28 + 0.013·week + 0.022·day seconds (with reduced motion it only fades in).
class PlaygroundHeatmap : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWeeks = 53;
    static constexpr int kDays = 7;
    static constexpr double kCellSpacing = 3;

    explicit PlaygroundHeatmap(QWidget* parent = nullptr);

    // The shade 0..4 of one cell.
    static int level(int day, int week);
    static double cellDelay(int day, int week);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double cellSide(double width) const;

    DSTween* m_clock;
    bool m_started = false;
};
