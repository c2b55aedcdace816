#pragma once

#include <QLayout>
#include <QList>

#include <limits>

// Lays its widgets out left to right in rows at their preferred sizes, starting a new row when the
// next one would cross the width; every row is centred on its own and the block of rows is centred
// vertically. A widget wider than the width takes a row of its own and keeps its width. The same
// spacing separates neighbours in a row and the rows.
class OnbFlowLayout : public QLayout
{
    Q_OBJECT

public:
    struct Row
    {
        QList<int> items;
        double width = 0;
        double height = 0;
    };

    explicit OnbFlowLayout(double spacing = 10, QWidget* parent = nullptr);
    ~OnbFlowLayout() override;

    // Breaks children of the given ideal sizes into rows for the width limit; always one row at
    // least.
    static QList<Row> arrange(const QList<QSizeF>& sizes, double limit, double spacing);
    static double totalHeight(const QList<Row>& rows, double spacing);

    double flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSizeF> idealSizes() const;

    double m_spacing;
    QList<QLayoutItem*> m_items;
};
