#pragma once

#include <QAbstractButton>

// The small "← Назад" link of a step: 14 pt medium, muted at rest and dark under the pointer.
class OnbBack : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OnbBack(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QColor currentColor() const;
    static QFont linkFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
};
