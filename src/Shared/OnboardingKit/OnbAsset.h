#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;
class QRectF;

// The onboarding kit's images ("logo", "onb-login", ...), bundled as SVG resources and drawn at
// any size.
class OnbAsset
{
public:
    static bool has(const QString& name);
    // Draws the image stretched to `target`; nothing for an unknown name.
    static void paintStretched(QPainter& painter, const QString& name, const QRectF& target);
    // The image scaled to cover `size` (device-independent pixels, at `pixelRatio`) with its aspect
    // ratio kept, centred, the overhang cut off, over `background`. Reads and draws its own copy of
    // the image, so it may run on any thread.
    static QImage renderFilling(const QString& name, QSize size, qreal pixelRatio, const QColor& background);

private:
    static QString path(const QString& name);
};
