/*
 * Adds a sliding knob to a checkable button. The checked state changes at once, and the toggled
 * signal starts the tween and informs accessibility clients; the tween's value then sets the track
 * colour and knob position at each repaint.
 */
#include "DSSwitch.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSShadowCache.h"
#include "Shared/Styles/DSTween.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

QString DSSwitch::onValue()
{
    return tr("Вкл");
}

QString DSSwitch::offValue()
{
    return tr("Выкл");
}

DSSwitch::DSSwitch(bool isOn, QWidget* parent)
    : QAbstractButton(parent), m_position(new DSTween(isOn ? 1 : 0, this))
{
    setCheckable(true);
    // Set before toggled is connected, so the initial state neither animates nor announces a
    // change.
    setChecked(isOn);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    connect(m_position, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    // Clicks and setOn() both arrive here; setting the state it already has emits nothing.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        m_position->animateTo(on ? 1 : 0, DSAnimation::dsToggle());
        QAccessibleValueChangeEvent event(this, accessibleValue());
        QAccessible::updateAccessibility(&event);
        QAccessible::State changed;
        // This marks which state changed, not its new value, so it is true for switching off too.
        changed.checked = true;
        QAccessibleStateChangeEvent stateEvent(this, changed);
        QAccessible::updateAccessibility(&stateEvent);
    });
}

qreal DSSwitch::position() const
{
    return m_position->value();
}

double DSSwitch::knobOffset() const
{
    // The knob travels from 2 to 19; 19 + 17 = 36 leaves the same gap of 2 in the width of 38.
    return 2.0 + 17.0 * position();
}

void DSSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, kWidth, kHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::interpolate(DSColors::dsToggleOff(), DSColors::dsBrand(), position()));
    painter.drawRoundedRect(track, kHeight / 2.0, kHeight / 2.0);
    const QRectF knob(knobOffset(), (kHeight - kKnob) / 2.0, kKnob, kKnob);
    DSShadowCache::paint(painter, knob, kKnob / 2,
                         {Color::withOpacity(DSColors::dsShadowBase(), 0.25), 1.5, 1});
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

bool DSSwitch::hitButton(const QPoint& pos) const
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kHeight / 2.0, kHeight / 2.0);
    // Tests the pixel's centre against the capsule, so the empty corners do not toggle: pixel (0,
    // 0) becomes (0.5, 0.5), about 14.1 from the end cap's centre at (10.5, 10.5), beyond its
    // radius of 10.5.
    return capsule.contains(QPointF(pos) + QPointF(0.5, 0.5));
}
