/*
 * Draws one segment as a title over a rounded pill whose opacity is a tween value running from 0
 * to 1. Selecting or deselecting moves the tween, and each change of its value repaints the
 * segment and the strip of the parent around it. The same value fades the pill and blends the
 * title colour, so both stay in step.
 */
#include "DSSegmentButton.h"

#include "DSTextLayout.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTextSpec.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kHorizontal = 12;
constexpr double kVertical = 5;
// Margin added on each side when the track is repainted. It must cover whatever pillShadow()
// spreads to, or old shadow edges stay on the track.
constexpr int kShadowReach = 4;

QFont segmentFont()
{
    return DSTextSpec::of(DSTextStyle::control).font();
}

} // namespace

DSSegmentButton::DSSegmentButton(const QVariant& value, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_value(value), m_pill(new DSTween(0, this))
{
    setText(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(m_pill, &DSTween::valueChanged, this, [this] {
        update();
        // The track under the segment paints the pill's shadow, which reaches past the segment.
        if (QWidget* track = parentWidget()) {
            track->update(geometry().adjusted(-kShadowReach, -kShadowReach, kShadowReach, kShadowReach));
        }
    });
}

DSShadow DSSegmentButton::pillShadow()
{
    return {Color::withOpacity(DSColors::dsShadowBase(), 0.1), 1, 1};
}

void DSSegmentButton::setSelected(bool selected, bool animated)
{
    // Selecting the same state again must not restart the fade; the parent calls this on its
    // segments at each change.
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    if (animated) {
        m_pill->animateTo(selected ? 1 : 0, DSAnimation::dsEase(0.16));
    } else {
        m_pill->jumpTo(selected ? 1 : 0);
    }
}

qreal DSSegmentButton::pillOpacity() const
{
    return m_pill->value();
}

QSize DSSegmentButton::sizeHint() const
{
    const QSizeF title = DSTextLayout::measure(text(), segmentFont());
    // Rounded up so a fractional text size is never cut: a 40.3 x 16 title gives ceil(64.3) x
    // ceil(26), or 65 x 26.
    return QSize(static_cast<int>(std::ceil(title.width() + 2 * kHorizontal)),
                 static_cast<int>(std::ceil(title.height() + 2 * kVertical)));
}

void DSSegmentButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const qreal pill = pillOpacity();
    if (pill > 0) {
        // The saved state keeps the pill's opacity from leaking into the title drawn below.
        painter.save();
        painter.setOpacity(pill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DSColors::dsSurface());
        painter.drawRoundedRect(bounds, kPillRadius, kPillRadius);
        DSSurfacePainter::strokeInside(painter, bounds, kPillRadius,
                                       Color::withOpacity(DSColors::dsShadowBase(), 0.06));
        painter.restore();
    }
    const QSizeF title = DSTextLayout::measure(text(), segmentFont());
    DSTextLayout::draw(painter, QPointF(kHorizontal, (bounds.height() - title.height()) / 2), text(),
                       segmentFont(), Color::interpolate(DSColors::dsMuted(), DSColors::dsInk(), pill));
}
