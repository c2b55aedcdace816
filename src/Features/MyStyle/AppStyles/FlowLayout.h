#pragma once

#include <QLayout>
#include <QList>

// Items left to right at their preferred sizes, wrapping into further rows when the width runs
// out; `spacing` apart within a row and between rows. Rows share their top edge. An item wider
// than the width sits alone on its row, uncut.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The size the items take within `width` (none: everything on one row).
    QSize measure(std::optional<int> width) const;

private:
    QSize place(const QRect& bounds, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
};
