#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// Offscreen render helpers: lay a widget out at its preferred size and read its pixels.
class RenderCheck
{
public:
    static QImage render(QWidget& widget, QSize size = {});
    static bool near(const QColor& actual, const QColor& expected, int tolerance = 3);
};
