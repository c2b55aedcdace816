#pragma once

#include <QList>
#include <QWidget>

class DSLabel;
class UsageHeatmapCanvas;

// The activity grid of the usage tab: the weekday labels, the 53 week columns of squares and a
// legend from "Меньше" to "Больше" under its right end. A view over a list of levels only.
class UsageHeatmapView : public QWidget
{
    Q_OBJECT

public:
    // The label column is this wide, or as wide as the widest weekday label where that is wider.
    static constexpr double kLabelWidth = 20;
    static constexpr double kLabelGap = 8;

    explicit UsageHeatmapView(QList<int> cells, double delay = 0.28, QWidget* parent = nullptr);

    void setCells(const QList<int>& cells);
    UsageHeatmapCanvas* canvas() const { return m_canvas; }
    const QList<DSLabel*>& dayLabels() const { return m_dayLabels; }
    double labelWidth() const { return m_labelWidth; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutGrid();
    QWidget* buildLegend();

    QList<DSLabel*> m_dayLabels;
    QWidget* m_labels;
    UsageHeatmapCanvas* m_canvas;
    QWidget* m_legend;
    double m_labelWidth = kLabelWidth;
};
