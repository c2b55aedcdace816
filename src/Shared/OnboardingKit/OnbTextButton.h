#pragma once

#include <QAbstractButton>

// The kit's borderless text link for a secondary action; the text itself is the hit area.
// Plain: 14 pt medium, muted at rest and dark under the pointer. Strong: 13 pt semibold, always
// dark, underlined under the pointer. Nothing is animated.
class OnbTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OnbTextButton(const QString& title, bool strong = false, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QColor currentColor() const;
    QFont currentFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_strong;
    void setHovered(bool hovered);

    bool m_hovered = false;
};
