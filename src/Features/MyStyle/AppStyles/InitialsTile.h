#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A coloured square with rounded corners carrying a short white bold text: the stand-in for an
// application without an icon, and the group rows' placeholder tiles.
class InitialsTile : public QWidget
{
    Q_OBJECT

public:
    InitialsTile(const QString& text, const QColor& color, double size, double radius,
                 QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }

    // Paints a tile into `rect` (also used by the icon stack, which overlaps its tiles).
    static void paint(QPainter& painter, const QRectF& rect, const QString& text, const QColor& color,
                      double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    double m_radius;
};
