#pragma once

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
    // Draws the image scaled to cover `target` with its aspect ratio kept, centred; the caller
    // clips what overhangs.
    static void paintFilling(QPainter& painter, const QString& name, const QRectF& target);

private:
    static QString path(const QString& name);
};
