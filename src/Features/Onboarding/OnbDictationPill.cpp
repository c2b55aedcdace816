/*
 * Draws the capsule from a PillLook, a set of numbers that can be mixed, so one spring value moves
 * size, opacities and spacing together. setState freezes the look on screen as the start and runs
 * the spring from 0 to 1 towards the new state's look. drawnLook mixes the two on demand, and
 * paintEvent uses nothing else for the shape. Repaints come from the spring during a change and
 * from the frame timer while listening.
 */
#include "Features/Onboarding/OnbDictationPill.h"

#include "Core/Base/UtcZone.h"
#include "Shared/Components/WaveCanvas.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSShadowCache.h"
#include "Shared/Styles/DSTween.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Whole-number division: 33 ms a frame.
constexpr int kPillFrameMs = 1000 / 30;
constexpr double kPillSpringResponse = 0.32;
constexpr double kPillSpringDamping = 0.78;
constexpr double kPillDotSize = 7;
constexpr double kPillShadowBlur = 12;
constexpr double kPillShadowY = 8;
// Room around the largest capsule for its shadow.
constexpr int kPillSideRoom = 16;
constexpr int kPillTopRoom = 8;
// With the other margins the widget is 80 + 2 * 16 = 112 wide and 33 + 8 + 22 = 63 high, whatever
// the state.
constexpr int kPillBottomRoom = 22;

QColor pillDotColor()
{
    return QColor::fromRgbF(0.608f, 0.557f, 0.769f);
}

double pillSecondsSinceReference()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), utcZone());
    return double(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}

// Not clamped: a spring value past 1 carries the result past its target, so 40 to 80 at 1.05 gives
// 82.
double pillMix(double from, double to, double t)
{
    return from + (to - from) * t;
}

} // namespace

// The spring starts at 1 and both ends of the mix are the idle look, so the first paint shows the
// capsule at rest.
OnbDictationPill::OnbDictationPill(QWidget* parent)
    : QWidget(parent), m_from(lookOf(State::idle)), m_spring(new DSTween(1, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    m_frameTimer.setInterval(kPillFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(m_spring, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize OnbDictationPill::sizeHint() const
{
    const QSizeF largest = capsuleSize(State::listening);
    return {int(largest.width()) + 2 * kPillSideRoom, int(largest.height()) + kPillTopRoom + kPillBottomRoom};
}

QSizeF OnbDictationPill::capsuleSize(State state)
{
    switch (state) {
    case State::idle:
        return {40, 15};
    case State::listening:
        return {80, 33};
    case State::processing:
        return {58, 33};
    }
    return {};
}

// The product of the two sines stays within -1..1, which keeps the level inside its range; at 0
// seconds it is 0.35.
float OnbDictationPill::demoAmplitude(double seconds)
{
    return float(0.35 + 0.25 * std::sin(3.1 * seconds) * std::sin(1.3 * seconds + 0.7));
}

OnbDictationPill::PillLook OnbDictationPill::lookOf(State state)
{
    const bool resting = state == State::idle;
    // The values are matched to PillLook's fields by position: size, fill, shadow, dot gap, dots,
    // wave. Reordering the struct means reordering them here and in drawnLook.
    return {capsuleSize(state),
            resting ? 0.55 : 1.0,
            resting ? 0.10 : 0.22,
            state == State::processing ? 6.0 : 4.0,
            state == State::listening ? 0.0 : (state == State::processing ? 0.8 : 1.0),
            state == State::listening ? 1.0 : 0.0};
}

OnbDictationPill::PillLook OnbDictationPill::drawnLook() const
{
    const PillLook to = lookOf(m_state);
    const double t = m_spring->value();
    return {QSizeF(pillMix(m_from.size.width(), to.size.width(), t),
                   pillMix(m_from.size.height(), to.size.height(), t)),
            pillMix(m_from.fillOpacity, to.fillOpacity, t),
            pillMix(m_from.shadowOpacity, to.shadowOpacity, t),
            pillMix(m_from.dotGap, to.dotGap, t),
            std::clamp(pillMix(m_from.dotsOpacity, to.dotsOpacity, t), 0.0, 1.0),
            std::clamp(pillMix(m_from.waveOpacity, to.waveOpacity, t), 0.0, 1.0)};
}

QSizeF OnbDictationPill::drawnCapsuleSize() const
{
    return drawnLook().size;
}

void OnbDictationPill::setState(State state)
{
    // Setting the same state again must not restart the spring.
    if (state == m_state) {
        return;
    }
    // Taken before m_state and the spring change, since drawnLook reads both. A change halfway
    // from idle to listening thus starts from the 60-point width on screen, without a jump.
    m_from = drawnLook();
    m_state = state;
    m_spring->jumpTo(0);
    m_spring->animateTo(1, DSAnimation::spring(kPillSpringResponse, kPillSpringDamping));
    if (state == State::listening) {
        m_frameTimer.start();
    } else {
        // The wave can still be fading out here; the spring's own updates repaint it until it is
        // gone.
        m_frameTimer.stop();
    }
    update();
}

void OnbDictationPill::setAmplitude(std::optional<float> amplitude)
{
    // An empty value makes paintEvent fall back to demoAmplitude. The level is kept in every state
    // but needs a repaint only while listening.
    m_amplitude = amplitude;
    if (m_state == State::listening) {
        update();
    }
}

void OnbDictationPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PillLook look = drawnLook();
    // Measured from the fixed bottom, so growth goes upwards: the bottom is at 41, with the top at
    // 26 when idle and 8 when listening.
    const double bottom = height() - kPillBottomRoom;
    const QRectF capsule(width() / 2.0 - look.size.width() / 2, bottom - look.size.height(),
                         look.size.width(), look.size.height());
    const double radius = capsule.height() / 2;
    DSShadowCache::paint(
        painter, capsule, radius,
        DSShadow{Color::withOpacity(Qt::black, look.shadowOpacity), kPillShadowBlur, kPillShadowY});
    QPainterPath outline;
    outline.addRoundedRect(capsule, radius, radius);
    painter.fillPath(outline, Color::withOpacity(Qt::black, look.fillOpacity));
    // Set only after the shadow, which lies outside the capsule and would be cut off.
    painter.setClipPath(outline);

    if (look.waveOpacity > 0) {
        const double seconds = pillSecondsSinceReference();
        const float level = m_amplitude.value_or(demoAmplitude(seconds));
        // The wave keeps its full 80 x 33 frame while the capsule is still growing; the clip hides
        // what doesn't fit.
        const QRectF waveFrame(capsule.center().x() - 40, capsule.center().y() - 16.5, 80, 33);
        painter.setOpacity(look.waveOpacity);
        WaveCanvas(level, seconds).paint(painter, waveFrame);
    }
    if (look.dotsOpacity > 0) {
        // Replaces the wave's opacity rather than multiplying it, so both can be drawn part faded
        // in one paint.
        painter.setOpacity(look.dotsOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pillDotColor());
        // Three dots and two gaps: 21 + 8 = 29 points at rest, 21 + 12 = 33 while processing.
        const double rowWidth = 3 * kPillDotSize + 2 * look.dotGap;
        double x = capsule.center().x() - rowWidth / 2;
        for (int dot = 0; dot < 3; ++dot) {
            painter.drawEllipse(
                QRectF(x, capsule.center().y() - kPillDotSize / 2, kPillDotSize, kPillDotSize));
            x += kPillDotSize + look.dotGap;
        }
    }
}
