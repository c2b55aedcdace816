#include "Shared/Panels/OverlayPanel.h"

#include "Platform/OverlayWindowHints.h"
#include "Shared/Panels/OutlinedContent.h"

#include <QBitmap>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPaintEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

OverlayPanel::OverlayPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    // A title of its own: an untitled window takes the application's name, and a window manager that
    // tells windows of one title apart (KWin) would then show the main window as "Kestro <2>".
    setWindowTitle(title());
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

QString OverlayPanel::title()
{
    return tr("Панель Kestro");
}

// Panels made before the interface language was chosen take its title once it is.
void OverlayPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(title());
    }
}

void OverlayPanel::setWindowHints(const OverlayWindowHints* hints)
{
    m_hints = hints;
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

void OverlayPanel::setShaped(bool shaped)
{
    m_shaped = shaped;
    enableShadows(!shaped);
    if (!shaped) {
        m_outline = QRegion();
        applyShape(QRegion());
        return;
    }
    updateMask();
}

bool OverlayPanel::isShaped() const
{
    return m_shaped.value_or(false);
}

void OverlayPanel::setOutlineFollowsRepaints(bool follows)
{
    m_outlineFollowsRepaints = follows;
}

void OverlayPanel::keepOutlineAt(const QRegion& area)
{
    m_outlineKept = area;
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

bool OverlayPanel::event(QEvent* event)
{
    // A window cut to nothing is not exposed and paints nothing: its contents' updates still reach
    // it as update requests, and the outline is taken again from them.
    if (event->type() != QEvent::UpdateRequest || !m_outlineFollowsRepaints) {
        return QWidget::event(event);
    }
    // The request paints at once: a paint that came of it has dealt with an announced frame.
    const bool announced = !m_outlineKept.isEmpty();
    m_paintedInRequest = false;
    const bool handled = QWidget::event(event);
    if (!announced || !m_paintedInRequest) {
        scheduleMaskUpdate();
    }
    m_outlineKept = QRegion();
    return handled;
}

void OverlayPanel::paintEvent(QPaintEvent* event)
{
    // The window's clear background is painted under every repaint of its contents, which are
    // never opaque: the area repainted is the only one whose outline can have changed.
    if (m_rendering) {
        return;
    }
    m_paintedInRequest = true;
    const QRegion kept = std::exchange(m_outlineKept, QRegion());
    if (m_outlineFollowsRepaints && isShaped() && !event->region().subtracted(kept).isEmpty()) {
        m_repainted += event->region();
        scheduleMaskUpdate();
    }
}

void OverlayPanel::scheduleMaskUpdate()
{
    if (!isShaped() || m_rendering || m_maskPending) {
        return;
    }
    m_maskPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_maskPending = false;
            updateRepaintedMask();
        },
        Qt::QueuedConnection);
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
    QWindow* window = windowHandle();
    if (window && m_hints) {
        m_hints->apply(*window);
    }
    // A window made anew after a change of its flags comes without the shape.
    if (window && window->mask() != m_shape) {
        window->setMask(m_shape);
    }
    if (!m_outlineFollowsRepaints) {
        scheduleMaskUpdate();
    }
}

void OverlayPanel::prepareNativeWindow()
{
    if (m_prepared) {
        return;
    }
    m_prepared = true;
    winId();
    if (!m_shaped && m_hints) {
        setShaped(!m_hints->compositorRunning());
    }
}

void OverlayPanel::updateMask()
{
    m_repainted = QRegion();
    if (!canShape()) {
        return;
    }
    applyOutline(drawnOutline(rect()));
}

void OverlayPanel::updateRepaintedMask()
{
    // A repaint that reached no part of the window (one cut to nothing is not exposed) leaves
    // nothing to go by: the whole outline is taken again.
    const QRegion repainted = std::exchange(m_repainted, QRegion()) & rect();
    if (repainted.isEmpty() || m_shape.isEmpty()) {
        updateMask();
        return;
    }
    if (!canShape()) {
        return;
    }
    // The pixels outside the repainted area are the ones the outline was taken from.
    applyOutline(m_outline.subtracted(repainted).united(drawnOutline(repainted)));
}

bool OverlayPanel::canShape() const
{
    return isShaped() && !m_rendering && !size().isEmpty();
}

void OverlayPanel::applyOutline(const QRegion& outline)
{
    // Content shown after the panel was shaped brings its shadows along.
    enableShadows(false);
    if (outline == m_outline && !m_shape.isEmpty()) {
        return;
    }
    m_outline = outline;
    // An empty region would lift the mask: a window that draws nothing keeps one pixel outside it.
    applyShape(outline.isEmpty() ? QRegion(-1, -1, 1, 1) : outline);
}

void OverlayPanel::applyShape(const QRegion& shape)
{
    // The shape is the native window's alone: a widget mask would also clip every repaint to the
    // outline in force, and the repainted area would no longer tell where the outline can grow.
    m_shape = shape;
    if (QWindow* window = windowHandle()) {
        window->setMask(shape);
    }
}

QRegion OverlayPanel::drawnOutline(const QRegion& area)
{
    // The window itself draws nothing, and rendering it would clip to the mask in force: a content
    // that knows its outline tells it; the others are drawn one by one, each only where it meets
    // the area. A panel with no content shown there (as every panel not yet shown) has no outline,
    // and no picture is made for it.
    QRegion told;
    QList<std::pair<QWidget*, QRegion>> drawn;
    for (QWidget* content : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!content->isVisible() || content->isWindow()) {
            continue;
        }
        const QRegion source = area.translated(-content->pos()) & content->rect();
        if (source.isEmpty()) {
            continue;
        }
        auto* outlined = dynamic_cast<OutlinedContent*>(content);
        if (const std::optional<QRegion> outline = outlined ? outlined->outlineIn(source) : std::nullopt) {
            told += (*outline & source).translated(content->pos());
            continue;
        }
        drawn.append({content, source});
    }
    if (drawn.isEmpty()) {
        return told;
    }
    const QRect bounds = area.boundingRect();
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    m_rendering = true;
    for (const auto& [content, source] : drawn) {
        // Only a content that fills its background draws one.
        const QWidget::RenderFlags flags = content->autoFillBackground()
                                               ? QWidget::DrawWindowBackground | QWidget::DrawChildren
                                               : QWidget::RenderFlags(QWidget::DrawChildren);
        // The source's corner lands at the offset given.
        const QPoint offset = content->pos() + source.boundingRect().topLeft() - bounds.topLeft();
        content->render(&image, offset, source, flags);
    }
    m_rendering = false;
    return told + (QRegion(QBitmap::fromImage(image.createAlphaMask())).translated(bounds.topLeft()) & area);
}

void OverlayPanel::enableShadows(bool enabled)
{
    for (QWidget* content : findChildren<QWidget*>()) {
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(content->graphicsEffect());
        if (shadow && shadow->isEnabled() != enabled) {
            shadow->setEnabled(enabled);
        }
    }
}
