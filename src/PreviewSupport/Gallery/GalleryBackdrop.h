#pragma once

#include <QColor>

class QWidget;

// The plain backdrop of a design-time preview: a colour with the default padding of 16 points
// around what it shows. The holder becomes the backdrop and owns the shown widget.
class GalleryBackdrop
{
public:
    GalleryBackdrop() = delete;

    static constexpr int kInset = 16;

    static QWidget* around(QWidget* shown, const QColor& colour, QWidget* holder);
};
