/*
 * Fades a widget by drawing it into an image and multiplying its alpha by a diagonal gradient. The
 * animation moves m_phase and asks for a redraw at each step; draw() then samples maskAt for that
 * phase.
 */
#include "Shimmer.h"

#include "Core/Base/PreviewHostRuntime.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

Shimmer* Shimmer::apply(QWidget* target)
{
    auto* effect = new Shimmer(target);
    // The target takes ownership and deletes any effect it had before.
    target->setGraphicsEffect(effect);
    return effect;
}

Shimmer::Shimmer(QObject* parent) : QGraphicsEffect(parent)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(0.8);
    m_animation.setDuration(1400);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
}

void Shimmer::freezeAt(qreal phase)
{
    // Counting as already appeared keeps the first draw from starting the animation and moving the
    // band.
    m_appeared = true;
    m_animation.stop();
    m_phase = phase;
    update();
}

qreal Shimmer::maskAt(qreal diagonal, qreal phase)
{
    // The gradient spans three diagonals: location L lies at 3L - 1 along the content.
    const qreal location = (diagonal + 1.0) / 3.0;
    // Full opacity within 0.1 of the band's centre, 0.4 from 0.35 on, and a straight ramp between.
    // At phase 0.5 the middle (location 0.5) gives 1; a corner (location 1/3, distance 0.167)
    // gives about 0.84.
    const qreal distance = std::abs(location - phase);
    if (distance <= 0.1) {
        return 1.0;
    }
    if (distance >= 0.35) {
        return 0.4;
    }
    return 1.0 - 0.6 * (distance - 0.1) / 0.25;
}

void Shimmer::draw(QPainter* painter)
{
    // The first drawing is the widget's appearance; a preview host keeps the band still at 0.
    if (!m_appeared) {
        m_appeared = true;
        if (!PreviewHostRuntime::isRunningForPlaygrounds()) {
            m_animation.start();
        }
    }
    QPoint origin;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
    if (source.isNull()) {
        return;
    }
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
    QLinearGradient mask(QPointF(0, 0), QPointF(size.width(), size.height()));
    // Colours between stops are blended linearly, so 21 stops follow the curve closely.
    for (int i = 0; i <= 20; ++i) {
        const qreal diagonal = i / 20.0;
        mask.setColorAt(diagonal,
                        QColor(0, 0, 0, static_cast<int>(std::lround(255 * maskAt(diagonal, m_phase)))));
    }
    {
        QPainter masker(&image);
        masker.scale(image.devicePixelRatio(), image.devicePixelRatio());
        // This mode keeps the image's own pixels and scales them by the mask's alpha, so the black
        // of the stops never shows.
        masker.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        masker.fillRect(QRectF(QPointF(0, 0), size), mask);
    }
    painter->drawImage(origin, image);
}
