#include "Features/Indicator/OverlayPanel.h"

#include "Platform/Overlay/OverlayWindowHints.h"

#include <QRegion>
#include <QWindow>

#include <algorithm>

OverlayPanel::OverlayPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void OverlayPanel::setClickThrough(bool clickThrough)
{
    if (clickThrough == isClickThrough()) {
        return;
    }
    // Changing a flag hides the window; a visible panel comes back as it was.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowTransparentForInput, clickThrough);
    if (visible) {
        show();
    }
}

bool OverlayPanel::isClickThrough() const
{
    return windowFlags().testFlag(Qt::WindowTransparentForInput);
}

void OverlayPanel::setShape(const QPainterPath& shape)
{
    m_shape = shape;
    updateMask();
}

void OverlayPanel::showAt(const QRect& frame)
{
    setGeometry(frame);
    prepareNativeWindow();
    show();
}

QRect OverlayPanel::clampedTo(const QRect& frame, const QRect& area)
{
    if (area.isEmpty()) {
        return frame;
    }
    QRect result(frame.topLeft(), frame.size().boundedTo(area.size()));
    result.moveLeft(std::clamp(result.left(), area.left(), area.right() - result.width() + 1));
    result.moveTop(std::clamp(result.top(), area.top(), area.bottom() - result.height() + 1));
    return result;
}

void OverlayPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void OverlayPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Window managers drop the workspace and task-bar hints when a window is withdrawn, and a
    // change of click-through hides the window too: every show, still before the window is mapped,
    // states them again.
    if (QWindow* window = windowHandle()) {
        OverlayWindowHints::apply(*window);
    }
}

void OverlayPanel::prepareNativeWindow()
{
    if (m_prepared) {
        return;
    }
    m_prepared = true;
    winId();
    m_shaped = !OverlayWindowHints::compositorRunning();
    updateMask();
}

void OverlayPanel::updateMask()
{
    if (!m_shaped) {
        return;
    }
    if (m_shape.isEmpty()) {
        clearMask();
        return;
    }
    setMask(QRegion(m_shape.toFillPolygon().toPolygon()));
}
