#include "Services/DesktopTool/DesktopToolPicture.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kRulerStep = 100;
const QColor kRed(255, 59, 48);
const QColor kBlue(0, 122, 255);

QFont pixelFont(int pixels, bool bold)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Text with its top-left corner at the point, on the given background.
void drawLabel(QPainter& painter, const QPointF& at, const QString& text, const QColor& colour,
               const QColor& background)
{
    const QFontMetricsF metrics(painter.font());
    const QRectF box(at, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
    if (background.alpha() > 0) {
        painter.fillRect(box, background);
    }
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

std::optional<QSize> DesktopToolPicture::sizeFor(const QRectF& windowFrame)
{
    if (!(windowFrame.width() > 0) || !std::isfinite(windowFrame.width()) ||
        !std::isfinite(windowFrame.height()) || windowFrame.height() <= 0) {
        return std::nullopt;
    }
    const double width = std::min<double>(kMaxWidth, windowFrame.width());
    const double k = width / windowFrame.width();
    const double height = windowFrame.height() * k;
    if (width < 1 || height < 1 || height > 16384) {
        return std::nullopt;
    }
    return QSize(int(width), int(height));
}

std::optional<DesktopToolPicture> DesktopToolPicture::annotate(const QImage& window,
                                                               const QRectF& windowFrame,
                                                               const DesktopToolElements& elements)
{
    const std::optional<QSize> size = sizeFor(windowFrame);
    if (!size || window.isNull()) {
        return std::nullopt;
    }
    const double w = std::min<double>(kMaxWidth, windowFrame.width());
    const double k = w / windowFrame.width();
    const double h = windowFrame.height() * k;
    DesktopToolPicture picture;
    picture.image = QImage(*size, QImage::Format_RGB888);
    picture.image.fill(Qt::white);
    {
        QPainter painter(&picture.image);
        painter.drawImage(QRectF(0, 0, w, h), window);
        painter.setFont(pixelFont(10, true));
        const QFontMetricsF metrics(painter.font());
        QColor frameColour = kRed;
        frameColour.setAlphaF(0.8);
        for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
            if (!it->frame) {
                continue;
            }
            const QRectF f = *it->frame;
            const QRectF r((f.left() - windowFrame.left()) * k, (f.top() - windowFrame.top()) * k,
                           f.width() * k, f.height() * k);
            if (r.width() < kMinMark || r.height() < kMinMark) {
                continue;
            }
            painter.setPen(QPen(frameColour, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            const QString label = QString::number(it.key());
            const QRectF tag(r.topLeft(), QSizeF(metrics.horizontalAdvance(label) + 3, metrics.height()));
            painter.fillRect(tag, kRed);
            drawLabel(painter, tag.topLeft() + QPointF(1.5, 0), label, Qt::white, Qt::transparent);
        }
        painter.setFont(pixelFont(9, false));
        QColor paper(Qt::white);
        paper.setAlphaF(0.7);
        for (int x = kRulerStep; x < size->width(); x += kRulerStep) {
            drawLabel(painter, QPointF(x, 0), QString::number(x), kBlue, paper);
        }
        for (int y = kRulerStep; y < size->height(); y += kRulerStep) {
            drawLabel(painter, QPointF(0, y), QString::number(y), kBlue, paper);
        }
    }
    QBuffer buffer(&picture.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(picture.image) || picture.jpeg.isEmpty()) {
        return std::nullopt;
    }
    picture.scale = 1.0 / k;
    return picture;
}
