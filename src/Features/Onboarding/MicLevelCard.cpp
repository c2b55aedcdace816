/*
 * Paints a white card with a row of bars that light up from the left as the level rises. setLevel
 * turns a level into a target per bar and starts one shared fade; each animation step repaints,
 * and paintEvent asks litAmount for the blend between start and target. The widget is larger than
 * the card to leave room for the shadow, so drawing is placed relative to cardRect.
 */
#include "Features/Onboarding/MicLevelCard.h"

#include "Shared/Extensions/Color.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Bars are laid out from these numbers, while the card's size is the separate kCardSize; a change
// here or to kSegmentCount must be matched there.
constexpr double kLevelBarWidth = 9;
constexpr double kLevelBarHeight = 28;
constexpr double kLevelBarSpacing = 4;
constexpr double kLevelBarRadius = 2;
constexpr double kLevelCardPadding = 16;
constexpr double kLevelCardRadius = 16;
constexpr int kLevelFadeMs = 90;
// Room for the card's shadow (blur 25, 20 points down).
constexpr int kLevelShadowSide = 26;
// The shadow reaches 25 - 20 = 5 above the card and 25 + 20 = 45 below it; each margin adds one
// point.
constexpr int kLevelShadowTop = 6;
constexpr int kLevelShadowBottom = 46;

QColor levelCardInk()
{
    return Color::hex(0x281E5A);
}

} // namespace

MicLevelCard::MicLevelCard(QWidget* parent)
    : QWidget(parent), m_from(kSegmentCount, 0.0), m_to(kSegmentCount, 0.0)
{
    // Mouse events go to whatever lies under the card and its shadow margin.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    // The animation carries only the progress from 0 to 1; the bars' own end values are in m_from
    // and m_to.
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(kLevelFadeMs);
    m_fade.setEasingCurve(QEasingCurve::Linear);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize MicLevelCard::sizeHint() const
{
    return {kCardSize.width() + 2 * kLevelShadowSide,
            kCardSize.height() + kLevelShadowTop + kLevelShadowBottom};
}

QRectF MicLevelCard::cardRect() const
{
    return {double(kLevelShadowSide), double(kLevelShadowTop), double(kCardSize.width()),
            double(kCardSize.height())};
}

int MicLevelCard::litCount(double level)
{
    int lit = 0;
    // Bar n lights when n / kSegmentCount is below the level. If there were 10 bars, 0.25 would
    // light 3. A level of 0 lights none, a tiny positive one lights the first, and anything above
    // 1 stops at the full row.
    while (lit < kSegmentCount && double(lit) / kSegmentCount < level) {
        ++lit;
    }
    return lit;
}

double MicLevelCard::litAmount(int index) const
{
    // Outside a fade the bars rest at their targets.
    if (m_fade.state() != QAbstractAnimation::Running) {
        return m_to.value(index);
    }
    const double progress = m_fade.currentValue().toDouble();
    return m_from.value(index) + (m_to.value(index) - m_from.value(index)) * progress;
}

// A bar whose colour does not change keeps its running fade, so a level that moves every frame
// still brings its bars all the way.
void MicLevelCard::setLevel(double level)
{
    m_level = level;
    const int lit = litCount(level);
    QList<double> targets(kSegmentCount);
    for (int index = 0; index < kSegmentCount; ++index) {
        targets[index] = index < lit ? 1.0 : 0.0;
    }
    // Exact comparison works because targets are only ever 0.0 or 1.0.
    if (targets == m_to) {
        return;
    }
    QList<double> drawn(kSegmentCount);
    for (int index = 0; index < kSegmentCount; ++index) {
        // Sampled before m_from and m_to are overwritten, as litAmount reads both. A bar halfway
        // to lit that must go dark starts from its current value, so it does not jump.
        drawn[index] = litAmount(index);
    }
    m_from = drawn;
    m_to = targets;
    // start() has no effect on a running animation, so it is stopped first to begin again from 0.
    m_fade.stop();
    m_fade.start();
    update();
}

void MicLevelCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // Painted first so that the white card covers the shadow's inner part.
    DSShadowCache::paint(painter, card, kLevelCardRadius,
                         DSShadow{Color::withOpacity(levelCardInk(), 0.14), 25, 20});
    QPainterPath outline;
    outline.addRoundedRect(card, kLevelCardRadius, kLevelCardRadius);
    painter.fillPath(outline, Qt::white);
    const QColor lit = Onb::accent();
    const QColor unlit = Color::withOpacity(Onb::accent(), 0.14);
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < kSegmentCount; ++index) {
        // Bars repeat every 9 + 4 = 13 points: the one at index 3 starts 16 + 39 = 55 from the
        // card's left edge.
        const QRectF bar(card.left() + kLevelCardPadding + index * (kLevelBarWidth + kLevelBarSpacing),
                         card.top() + kLevelCardPadding, kLevelBarWidth, kLevelBarHeight);
        painter.setBrush(Color::interpolate(unlit, lit, litAmount(index)));
        painter.drawRoundedRect(bar, kLevelBarRadius, kLevelBarRadius);
    }
    painter.setPen(QPen(Color::withOpacity(levelCardInk(), 0.06), 1));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the pen's width keeps the border inside the card; the radius shrinks
    // equally so the corners stay parallel.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kLevelCardRadius - 0.5,
                            kLevelCardRadius - 0.5);
}
