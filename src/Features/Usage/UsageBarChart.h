#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class DSReveal;

// A small bottom-aligned bar chart over counts: the bars share the width after their gaps, the
// largest count fills the height, every bar keeps a 2-pt stub, and the last bar is in the brand
// colour. The first time it is shown the bars grow one after another; later counts show at once.
class UsageBarChart : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        double height = 34;
        double spacing = 4;
        double topRadius = 2;
        // Bar i grows while the reveal's progress goes from stagger × i over span.
        double stagger = 0.035;
        double span = 0.5;
        double delay = 0.62;
    };
    using Tooltip = std::function<QString(qint64)>;

    UsageBarChart(QList<qint64> counts, Style style, Tooltip tooltip = {}, QWidget* parent = nullptr);

    void setCounts(const QList<qint64>& counts);

    // The height of bar `index` at the reveal's progress.
    double barHeight(int index, double progress) const;
    QRectF barRect(int index, double progress) const;
    double progress() const { return m_progress; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QList<qint64> m_counts;
    Style m_style;
    Tooltip m_tooltip;
    double m_progress = 0;
};
