/*
 * Paints three layers over the host: its sharp snapshot, the blurred copy faded in by the blur
 * progress, and the backdrop colour.
 */
#include "DSSheetOverlay.h"

#include "Shared/Styles/DSColors.h"

#include <QMouseEvent>
#include <QPainter>

DSSheetOverlay::DSSheetOverlay(QWidget* host, const QPixmap& snapshot, const QImage& blurred)
    : QWidget(host), m_snapshot(snapshot), m_blurred(QPixmap::fromImage(blurred))
{
    m_blurred.setDevicePixelRatio(snapshot.devicePixelRatio());
    setObjectName(QStringLiteral("DSSheetOverlay"));
    // Qt does not clear the background under an opaque widget, so paintEvent has to cover the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DSSheetOverlay::setProgress(qreal blur, qreal backdrop)
{
    m_blur = blur;
    m_backdrop = backdrop;
    update();
}

void DSSheetOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(rect());
    painter.drawPixmap(target, m_snapshot, QRectF(m_snapshot.rect()));
    if (m_blur > 0) {
        painter.setOpacity(m_blur);
        painter.drawPixmap(target, m_blurred, QRectF(m_blurred.rect()));
        painter.setOpacity(1);
    }
    QColor backdrop = DSColors::dsBackdrop();
    // Progress scales the colour's own alpha: 0.4 at half progress gives 0.2.
    backdrop.setAlphaF(static_cast<float>(backdrop.alphaF() * m_backdrop));
    painter.fillRect(rect(), backdrop);
}

void DSSheetOverlay::mousePressEvent(QMouseEvent* event)
{
    // Accepting every button stops the press from reaching the host; only the left one asks to
    // close.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        emit backdropClicked();
    }
}
