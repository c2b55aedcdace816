#pragma once

#include <QAbstractButton>

// A borderless button of the meeting page's top bar: an icon, a title or both on a capsule at
// least 30 x 30 that fills under the pointer while the button is enabled, dimmed while pressed.
class RoundHoverButton : public QAbstractButton
{
    Q_OBJECT

public:
    RoundHoverButton(const QString& symbol, const QString& title, double fontSize, QFont::Weight weight,
                     double horizontalPadding = 0, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    double m_fontSize;
    QFont m_font;
    double m_padding;
    bool m_hovered = false;
};
