#pragma once

#include <QColor>
#include <QWidget>

// A hairline rule: a horizontal line of fractional thickness in a translucent colour, as wide
// as its container. Takes no clicks.
class DSRule : public QWidget
{
    Q_OBJECT

public:
    DSRule(const QColor& color, double thickness, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    double thickness() const { return m_thickness; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_thickness;
};
