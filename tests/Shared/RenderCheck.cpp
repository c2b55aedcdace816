/*
 * Renders a widget to an image with plain pixel coordinates, and compares colours channel by
 * channel, alpha included.
 */
#include "RenderCheck.h"

#include <QLayout>

#include <cstdlib>

QImage RenderCheck::render(QWidget& widget, QSize size)
{
    widget.ensurePolished();
    // Activated before sizing so that sizeHint is current, and again after the resize so that
    // children have their final geometry when grabbed.
    if (widget.layout()) {
        widget.layout()->activate();
    }
    widget.resize(size.isValid() ? size : widget.sizeHint());
    if (widget.layout()) {
        widget.layout()->activate();
    }
    QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    return image;
}

bool RenderCheck::near(const QColor& actual, const QColor& expected, int tolerance)
{
    // The tolerance is inclusive and applies to each channel separately.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}
