#pragma once

#include "Platform/WindowLooks.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <memory>

class QWidget;
class QWindow;

// A few looks of one area of a window, made once from the window's own drawing of that area and
// kept by the display server, which copies the one asked for into the window: a part that steps
// through a few fixed looks then costs no drawing at all. The looks are made again whenever
// anything in that area changed, once it has stayed as it is for a step; until then the window
// draws the area itself.
class AreaLooks
{
public:
    // The window's pixels in `area` (its coordinates) as it draws look `index`, at its device
    // pixel ratio.
    using Render = std::function<QImage(const QRect& area, int index)>;

    AreaLooks(std::unique_ptr<WindowLooks> looks, Render render);

    // Shows look `index` of `count` in `area` of `window` from the kept looks. False when the
    // window must draw it: the looks are out of date, or the server keeps none for this window.
    bool show(const QWindow& window, const QRect& area, int index, int count);
    // The window drew `region` (its coordinates) itself; a drawing it was not asked for by show()
    // means that the area may have changed.
    void painted(const QRegion& region);
    // Something in the area changed.
    void invalidate();

    // The pixels `window` draws in `area` (its coordinates), at its device pixel ratio.
    static QImage drawnBy(QWidget& window, const QRect& area);

private:
    bool keep(const QWindow& window);

    std::unique_ptr<WindowLooks> m_looks;
    Render m_render;
    QRect m_area;
    int m_count = 0;
    bool m_kept = false;
    // Something changed since the last step.
    bool m_changed = true;
    // The window draws the area because show() asked it to.
    bool m_drawingAsked = false;
    bool m_rendering = false;
    // The window takes no kept looks (of a depth they do not fit, or on a fractional scale).
    bool m_refused = false;
};
