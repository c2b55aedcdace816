#pragma once

#include <QAbstractButton>

// The kit's outlined secondary capsule: 15 pt semibold dark title with 24 points each side, 46
// points high, grey fill that lightens under the pointer at once, a 1-point grey border.
class OnbSecondaryButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OnbSecondaryButton(const QString& title, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QColor currentFill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_hovered = false;
};
