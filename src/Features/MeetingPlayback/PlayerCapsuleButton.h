#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A capsule with a short text on it: the player's speed button.
class PlayerCapsuleButton : public QAbstractButton
{
public:
    PlayerCapsuleButton(QFont font, QColor fill, QColor textColor, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QColor m_fill;
    QColor m_textColor;
};
