#pragma once

#include "Services/DesktopTool/DesktopToolSnapshot.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <optional>

// The annotated window picture: the tool's picture of a window scaled into at most kMaxWidth pixels
// (one pixel per screen pixel below that), a red box with a red number tag over each numbered
// element at least 8 × 8 pixels large, a blue ruler every 100 pixels along the top and left edges,
// encoded as JPEG at quality 60.
struct DesktopToolPicture
{
    static constexpr int kMaxWidth = 1280;
    static constexpr int kMinMark = 8;
    static constexpr int kJpegQuality = 60;

    QImage image; // what was drawn, RGB888
    QByteArray jpeg;
    // Screen pixels per picture pixel (1 or more).
    double scale = 0;

    // Nothing when the window has no usable size or the picture cannot be encoded.
    static std::optional<DesktopToolPicture> annotate(const QImage& window, const QRectF& windowFrame,
                                                      const DesktopToolElements& elements);
    // The picture's size for a window: the width cut to kMaxWidth, both cut to whole pixels.
    static std::optional<QSize> sizeFor(const QRectF& windowFrame);
};
