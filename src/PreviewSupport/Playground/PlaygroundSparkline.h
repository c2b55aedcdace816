#pragma once

#include <QList>
#include <QWidget>

// The bar chart of the motion playground's recognition count: 14 bars, 34 pt high at most, that
// grow one after another as the reveal runs (bar i from progress 0.035·i, twice as fast), each
// at least a 2 pt stub.
class PlaygroundSparkline : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kChartHeight = 34;
    static constexpr double kBarSpacing = 4;
    static constexpr double kRevealDelay = 0.62;

    explicit PlaygroundSparkline(QWidget* parent = nullptr);

    static const QList<double>& sparkHeights();
    // Bar i's height in points at reveal progress p.
    static double barHeight(int index, double progress);
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0;
};
