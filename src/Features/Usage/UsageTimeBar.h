#pragma once

#include <QColor>
#include <QWidget>

class DSLabel;

// One labelled time bar of the time-saved column: the label, a capsule track whose fill is the
// share of the longer of the two times this one is, and the hours. The fill grows once, the first
// time the bar is shown; later values show at once.
class UsageTimeBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 62;
    static constexpr int kHoursWidth = 38;
    static constexpr int kSpacing = 10;
    static constexpr double kBarHeight = 7;

    UsageTimeBar(const QString& label, QColor color, double duration, double delay, double labelDelay,
                 QWidget* parent = nullptr);

    // Both bars of the column pass the same scale: the longer time, at least 0.0001 h.
    void setHours(double hours, double scale);
    double fillFraction() const;
    DSLabel* hoursLabel() const { return m_hours; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_hoursValue = 0;
    double m_scale = 1;
    double m_progress = 0;
    DSLabel* m_hours;
};
