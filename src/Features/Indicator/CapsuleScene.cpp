/*
 * Holds the elements on show, including those still fading out, and paints each at the presence,
 * position and hover scale its tweens have reached. show() takes a new list, matches it to the old
 * one by id and starts or skips the animations; every tween step emits changed(), and a finished
 * fade-out drops its element and emits removed(). Between such changes movedAt() tells the owner's
 * clock which areas need drawing. Elements beneath the first moving one are kept in an image, so
 * whatever alters their look must call invalidate().
 */
#include "Features/Indicator/CapsuleScene.h"

#include "Features/Indicator/MeetingTimer.h"
#include "Features/Indicator/Pill.h"
#include "Features/Indicator/PulseRing.h"
#include "Features/Indicator/RoundButton.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

using Id = CapsuleElement::Id;

// 1000 / 34 is about 29.4 frames a second, just under 30.
constexpr int kFrameIntervalMs = 34;
constexpr int kTickIntervalMs = 500;
// How far any element draws beyond its frame, at scale 1: the stop button's pulse ring reaches
// 15.4 points out, a pill's halo with its shadow 16, a button's shadow 12.
constexpr double kReach = 20;

DSAnimation hoverSpring()
{
    return DSAnimation::spring(0.22, 0.55);
}

// Tests the frame the row laid out, not the tweened one: a button still sliding is clicked where
// it will come to rest.
bool hits(const CapsuleElement& element, const QPointF& position)
{
    if (element.shape == CapsuleElement::Shape::Disc) {
        return RoundButton::contains(element.frame, position);
    }
    return Pill::hitShape(element.frame).contains(position);
}

} // namespace

CapsuleScene::CapsuleScene(QObject* parent) : QObject(parent) {}

// Also used by the row for its screen-recording dot, so that the dot moves in step with the
// elements.
DSAnimation CapsuleScene::rowSpring()
{
    return DSAnimation::spring(0.3, 0.8);
}

void CapsuleScene::show(const std::vector<CapsuleElement>& next, bool animate)
{
    const auto inNext = [&next](Id id) {
        return std::any_of(next.begin(), next.end(), [id](const CapsuleElement& e) { return e.id == id; });
    };
    // Elements that go fade out under the row's spring; without it they go at once. Those already
    // fading out from an earlier change finish doing so.
    std::erase_if(m_shown,
                  [&](const Shown& shown) { return shown.present && !animate && !inNext(shown.element.id); });
    for (Shown& shown : m_shown) {
        if (shown.present && !inNext(shown.element.id)) {
            // From here on the element takes no clicks and is not listed. It stays in m_shown to
            // be painted until its presence tween finishes at 0.
            shown.present = false;
            presence(shown.element.id)->animateTo(0, rowSpring());
        }
    }
    for (const CapsuleElement& element : next) {
        place(element, animate);
    }
    invalidate();
}

void CapsuleScene::clear()
{
    // The tweens stay with their last values; place() jumps them when an element comes back.
    m_shown.clear();
    invalidate();
}

void CapsuleScene::place(const CapsuleElement& element, bool animate)
{
    const auto found = std::find_if(m_shown.begin(), m_shown.end(), [&element](const Shown& shown) {
        return shown.element.id == element.id;
    });
    DSTween* fade = presence(element.id);
    DSTween* x = position(element.id);
    // A new element appears at its place instead of sliding from where it last stood. The fade is
    // set to 0 first, because the tween is kept per id and may still be at 1 from an earlier
    // showing.
    if (found == m_shown.end()) {
        m_shown.push_back({element, true});
        x->jumpTo(element.frame.left());
        if (animate) {
            fade->jumpTo(0);
            fade->animateTo(1, rowSpring());
        } else {
            fade->jumpTo(1);
        }
        return;
    }
    // Drawing, action and help are all replaced. An element caught while fading out is taken back
    // and, when animated, fades in from the presence it has, not from 0.
    found->element = element;
    found->present = true;
    // Looking at the target leaves a fade already on its way to 1 undisturbed.
    if (fade->target() != 1) {
        animate ? fade->animateTo(1, rowSpring()) : fade->jumpTo(1);
    }
    // Only the left edge is tweened; a new top or size applies at once through placedFrame().
    if (x->target() != element.frame.left()) {
        animate ? x->animateTo(element.frame.left(), rowSpring()) : x->jumpTo(element.frame.left());
    }
}

std::vector<CapsuleElement> CapsuleScene::elements() const
{
    std::vector<CapsuleElement> result;
    for (const Shown& shown : m_shown) {
        if (shown.present) {
            result.push_back(shown.element);
        }
    }
    return result;
}

std::optional<CapsuleElement> CapsuleScene::element(CapsuleElement::Id id) const
{
    for (const Shown& shown : m_shown) {
        if (shown.present && shown.element.id == id) {
            return shown.element;
        }
    }
    return std::nullopt;
}

const CapsuleElement* CapsuleScene::elementAt(const QPointF& position) const
{
    // Goes from front to back, so where two overlap the one painted on top gets the pointer. The
    // result points into m_shown and is valid only until an element is added or removed.
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        if (it->present && hits(it->element, position)) {
            return &it->element;
        }
    }
    return nullptr;
}

void CapsuleScene::setHoveredItem(std::optional<CapsuleItem> item)
{
    // Each CapsuleItem has to be in this list, or its button would never grow. With no item
    // nothing matches, and all of them return to 1.
    for (CapsuleItem candidate :
         {CapsuleItem::App, CapsuleItem::Agent, CapsuleItem::AgentSwitch, CapsuleItem::AgentMute,
          CapsuleItem::Mic, CapsuleItem::Secretary, CapsuleItem::Screen}) {
        const double target = candidate == item ? RoundButton::kHoverScale : 1.0;
        DSTween* tween = hoverScale(candidate);
        if (tween->target() == target) {
            continue;
        }
        if (DSReduceMotion::instance().isOn()) {
            tween->jumpTo(target);
        } else {
            tween->animateTo(target, hoverSpring());
        }
    }
    invalidate();
}

void CapsuleScene::setTimerOrigin(std::optional<double> origin)
{
    m_timerOrigin = origin;
}

// A wave at 34 ms beside the timer at 500 ms gives 34; the timer alone gives 500. Elements fading
// out count too, as they still move. Zero means nothing moves and lets the row stop its clock.
std::chrono::milliseconds CapsuleScene::frameInterval() const
{
    // The clock runs as fast as the quickest motion shown needs.
    int interval = 0;
    for (const Shown& shown : m_shown) {
        int needed = 0;
        switch (shown.element.motion) {
        case CapsuleElement::Motion::Frames:
            needed = kFrameIntervalMs;
            break;
        case CapsuleElement::Motion::Pulse:
            needed = PulseRing::kStepMs;
            break;
        case CapsuleElement::Motion::Ticks:
            needed = kTickIntervalMs;
            break;
        case CapsuleElement::Motion::Still:
            break;
        }
        if (needed > 0 && (interval == 0 || needed < interval)) {
            interval = needed;
        }
    }
    return std::chrono::milliseconds(interval);
}

// The number of the step a look is at, which movedAt() compares with the one drawn last. No value
// means there are no steps to compare, so a Frames element is redrawn on each tick.
std::optional<qint64> CapsuleScene::lookAt(const Shown& shown, double time) const
{
    switch (shown.element.motion) {
    case CapsuleElement::Motion::Pulse:
        return PulseRing::look(time);
    case CapsuleElement::Motion::Ticks:
        return qint64(
            std::floor(MeetingTimer::tickTime(m_timerOrigin.value_or(0), time) / MeetingTimer::kTick));
    case CapsuleElement::Motion::Still:
    case CapsuleElement::Motion::Frames:
        break;
    }
    return std::nullopt;
}

CapsuleScene::Moved CapsuleScene::movedAt(double time)
{
    // Only what moves on its own is drawn again, and what moves in steps only when its step
    // changed; the still buttons beside it keep their pixels.
    Moved moved;
    QList<QRect> pulses;
    for (Shown& shown : m_shown) {
        if (shown.element.motion == CapsuleElement::Motion::Still) {
            continue;
        }
        const std::optional<qint64> look = lookAt(shown, time);
        // The check for a value matters: without it a Frames element, whose look is always empty,
        // would equal its stored one and never move.
        if (look && shown.look == look) {
            continue;
        }
        // Noted as drawn, so a step is reported once and the caller must act on it.
        shown.look = look;
        // What moves every frame (a wave, the dots) draws inside its pill, whose halo and shadow
        // stay as they are.
        const bool frames = shown.element.motion == CapsuleElement::Motion::Frames;
        const QRectF area = frames ? movingInside(shown) : drawnBounds(shown);
        if (frames) {
            moved.insideOutline += area.toAlignedRect();
        }
        if (shown.element.motion == CapsuleElement::Motion::Pulse) {
            pulses.append(area.toAlignedRect());
            continue;
        }
        moved.area += area.toAlignedRect();
    }
    // The ring is reported apart only if it has just stepped and no other element pulses. With
    // two, say one fading out while the next comes in, both go into the common area and are drawn.
    const bool onlyRing =
        pulses.size() == 1 && std::count_if(m_shown.begin(), m_shown.end(), [](const Shown& shown) {
                                  return shown.element.motion == CapsuleElement::Motion::Pulse;
                              }) == 1;
    if (onlyRing) {
        moved.pulse = pulses.front();
        return moved;
    }
    for (const QRect& pulse : pulses) {
        moved.area += pulse;
    }
    return moved;
}

QRegion CapsuleScene::outline()
{
    QRegion outline;
    for (const Shown& shown : m_shown) {
        // Counts an element only from half presence on, whether it is coming or going.
        if (presence(shown.element.id)->value() < 0.5) {
            continue;
        }
        const QRectF frame = scaledFrame(shown);
        QPainterPath shape;
        if (shown.element.shape == CapsuleElement::Shape::Disc) {
            shape.addEllipse(frame);
        } else {
            // A radius of half the height makes the ends full half circles.
            shape.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
        }
        // QRegion takes whole points, so the curve is flattened and rounded first.
        outline += QRegion(shape.toFillPolygon().toPolygon(), Qt::WindingFill);
    }
    return outline;
}

// The layer is otherwise reused as long as its element count and pixel size match, which says
// nothing about changed looks or positions.
void CapsuleScene::invalidate()
{
    m_stillLayerValid = false;
}

void CapsuleScene::tweenMoved()
{
    invalidate();
    emit changed();
}

DSTween* CapsuleScene::presence(CapsuleElement::Id id)
{
    // A reference into the map, so the tween made below is stored for later calls. It starts at 0,
    // not shown, and is kept when its element goes.
    DSTween*& tween = m_presence[int(id)];
    if (!tween) {
        tween = new DSTween(0, this);
        connect(tween, &DSTween::valueChanged, this, &CapsuleScene::tweenMoved);
        // Copies the pointer itself, not the reference, so the handler does not depend on the map
        // entry.
        connect(tween, &DSTween::finished, this, [this, id, tween] {
            // A finished fade-in ends here too and must remove nothing.
            if (tween->value() > 0) {
                return;
            }
            // The test of `present` spares an element that was put back in the meantime.
            std::erase_if(m_shown,
                          [id](const Shown& shown) { return !shown.present && shown.element.id == id; });
            invalidate();
            emit removed();
        });
    }
    return tween;
}

DSTween* CapsuleScene::position(CapsuleElement::Id id)
{
    DSTween*& tween = m_position[int(id)];
    if (!tween) {
        // The starting 0 is never seen: place() jumps a new element's position before it is
        // painted.
        tween = new DSTween(0, this);
        connect(tween, &DSTween::valueChanged, this, &CapsuleScene::tweenMoved);
    }
    return tween;
}

DSTween* CapsuleScene::hoverScale(CapsuleItem item)
{
    DSTween*& tween = m_hoverScale[int(item)];
    if (!tween) {
        // Starts at full size, so a button that was never hovered is drawn unscaled.
        tween = new DSTween(1, this);
        connect(tween, &DSTween::valueChanged, this, &CapsuleScene::tweenMoved);
    }
    return tween;
}

double CapsuleScene::scaleOf(const Shown& shown)
{
    const CapsuleElement& element = shown.element;
    // With an enterScale of 0.8 and a presence of 0.5 this is 0.8 + 0.2 * 0.5 = 0.9; a hover scale
    // of 1.1 would then make it 0.99.
    double scale = element.enterScale + (1.0 - element.enterScale) * presence(element.id)->value();
    if (element.item) {
        scale *= hoverScale(*element.item)->value();
    }
    return scale;
}

// The unscaled frame, which the element's own drawing gets; the scale is applied by the painter.
QRectF CapsuleScene::placedFrame(const Shown& shown)
{
    const CapsuleElement& element = shown.element;
    return {QPointF(position(element.id)->value(), element.frame.top()), element.size};
}

QRectF CapsuleScene::scaledFrame(const Shown& shown)
{
    const QRectF frame = placedFrame(shown);
    // Held at 0 or more so that the size cannot turn negative. A 40 by 40 button at scale 1.1
    // becomes 44 by 44, 2 points further out on each side.
    const QSizeF size = frame.size() * std::max(scaleOf(shown), 0.0);
    return {frame.center() - QPointF(size.width(), size.height()) / 2, size};
}

QRectF CapsuleScene::movingInside(const Shown& shown)
{
    // The bars and dots keep to the flat middle of the pill, between its round ends: the buttons
    // and the timer beside it, whose shadows reach into the ends, are left as they are.
    const QRectF frame = scaledFrame(shown);
    // A pill of 100 by 40 loses 20 at each end, which leaves a middle 60 wide.
    const double end = frame.height() / 2;
    return frame.adjusted(end, 0, -end, 0);
}

QRectF CapsuleScene::drawnBounds(const Shown& shown)
{
    // The reach grows with the scale but never shrinks: 22 at scale 1.1, still 20 at 0.5, where
    // the bounds are merely generous.
    const double reach = kReach * std::max(scaleOf(shown), 1.0);
    return scaledFrame(shown).adjusted(-reach, -reach, reach, reach);
}

void CapsuleScene::paintElement(QPainter& painter, const Shown& shown, double time)
{
    const CapsuleElement& element = shown.element;
    // A spring may run past its ends, while an opacity has to stay between 0 and 1.
    const double opacity = std::clamp(presence(element.id)->value(), 0.0, 1.0);
    if (opacity <= 0) {
        return;
    }
    const double scale = scaleOf(shown);
    const QRectF frame = placedFrame(shown);
    // The timer gets the moment of its tick, so a repaint for another reason between two ticks
    // shows the same picture.
    const double when =
        element.id == Id::Timer && m_timerOrigin ? MeetingTimer::tickTime(*m_timerOrigin, time) : time;
    painter.save();
    painter.setOpacity(opacity);
    // Moving to the centre, scaling and moving back makes the element grow around its middle.
    painter.translate(frame.center());
    painter.scale(scale, scale);
    painter.translate(-frame.center());
    // Each element must have its `paint` set: calling an empty std::function throws.
    element.paint(painter, frame, when);
    painter.restore();
}

// Still, Still, Frames, Still gives 2: the first two go into the layer, and the last is painted
// directly because it lies over the moving one. With nothing moving there are no frames to save
// work for, so the answer is 0 and no layer is used.
size_t CapsuleScene::stillBelowMotion() const
{
    const auto moving = std::find_if(m_shown.begin(), m_shown.end(), [](const Shown& shown) {
        return shown.element.motion != CapsuleElement::Motion::Still;
    });
    return moving == m_shown.end() ? 0 : size_t(moving - m_shown.begin());
}

void CapsuleScene::paintStillLayer(size_t count, QSize size, qreal ratio, double time)
{
    // Device pixels: 200 by 60 at a ratio of 1.5 makes an image of 300 by 90.
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    if (m_stillLayerValid && m_stillLayerCount == count && m_stillLayer.size() == pixels) {
        return;
    }
    m_stillLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // Lets the elements be painted in the row's own coordinates at full sharpness.
    m_stillLayer.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels until it is filled.
    m_stillLayer.fill(Qt::transparent);
    QPainter painter(&m_stillLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole layer is painted, not just the area asked for, because later paints copy other
    // parts of it.
    for (size_t index = 0; index < count; ++index) {
        paintElement(painter, m_shown[index], time);
    }
    m_stillLayerValid = true;
    m_stillLayerCount = count;
}

void CapsuleScene::paint(QPainter& painter, const QRegion& area, QSize size, qreal ratio, double time)
{
    // The elements drawn under the first one that moves do not change between its frames: they
    // are drawn once into a layer and copied, and only what lies above is drawn again.
    const size_t still = stillBelowMotion();
    // Clipped to the area, an element can leave out what lies outside it.
    painter.save();
    // Limits the copied layer as well, so blending does not darken half-clear shadows outside the
    // area a second time.
    painter.setClipRegion(area);
    if (still > 0) {
        paintStillLayer(still, size, ratio, time);
        painter.drawImage(QPointF(0, 0), m_stillLayer);
    }
    for (size_t index = still; index < m_shown.size(); ++index) {
        // An element wholly outside the area being redrawn would only be clipped away.
        if (area.intersects(drawnBounds(m_shown[index]).toAlignedRect())) {
            paintElement(painter, m_shown[index], time);
        }
    }
    painter.restore();
}
