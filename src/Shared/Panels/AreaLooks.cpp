/*
 * Serves steps of an area from ready pictures and falls back to the window's own drawing while
 * they are out of date. After a change the first show() returns false and lets the window draw,
 * the next one makes the pictures, and later ones reuse them. Drawings reported to painted() start
 * that cycle again, except those that show() asked for or that rendering causes.
 */
#include "Shared/Panels/AreaLooks.h"

#include <QWidget>
#include <QWindow>

#include <cmath>

AreaLooks::AreaLooks(std::unique_ptr<WindowLooks> looks, Render render)
    : m_looks(std::move(looks)), m_render(std::move(render))
{}

bool AreaLooks::show(const QWindow& window, const QRect& area, int index, int count)
{
    if (m_refused || area.isEmpty() || index < 0 || index >= count) {
        return false;
    }
    if (area != m_area || count != m_count) {
        m_area = area;
        m_count = count;
        invalidate();
    }
    if (!m_kept) {
        // Made only once the area stayed as it is for a whole step: nothing is made again on every
        // frame of a change.
        if (m_changed) {
            m_changed = false;
            m_drawingAsked = true;
            return false;
        }
        if (!keep(window)) {
            // Stays set: from here on each show() returns false at once.
            m_refused = true;
            return false;
        }
    }
    if (!m_looks->show(window, index)) {
        invalidate();
        return false;
    }
    return true;
}

bool AreaLooks::keep(const QWindow& window)
{
    const qreal ratio = window.devicePixelRatio();
    // The position must fall on whole device pixels: at ratio 2 the corner (10, 20) becomes (20,
    // 40), while 1.5 is turned down.
    if (ratio != std::round(ratio)) {
        return false;
    }
    QList<QImage> pictures;
    pictures.reserve(m_count);
    // Painting set off by the renders must not count as a change in the area.
    m_rendering = true;
    for (int index = 0; index < m_count; ++index) {
        pictures.append(m_render(m_area, index));
    }
    m_rendering = false;
    m_kept = m_looks->keep(window, m_area.topLeft() * int(ratio), pictures);
    return m_kept;
}

void AreaLooks::painted(const QRegion& region)
{
    if (m_rendering || !region.intersects(m_area)) {
        return;
    }
    // One request excuses one drawing; another before the next step invalidates the looks.
    if (m_drawingAsked) {
        m_drawingAsked = false;
        return;
    }
    invalidate();
}

void AreaLooks::invalidate()
{
    if (m_kept) {
        m_looks->drop();
    }
    m_kept = false;
    m_changed = true;
}

QImage AreaLooks::drawnBy(QWidget& window, const QRect& area)
{
    const qreal ratio = window.devicePixelRatio();
    // Rounded to whole pixels: 101 points at ratio 1.5 give 152.
    QImage picture((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    window.render(&picture, QPoint(), QRegion(area));
    return picture;
}
