/*
 * Draws the picker's small controls with QPainter and moves their colours between two states. A
 * control that can be switched keeps its logical flag apart from a PickerFade: setOn() stores the
 * flag at once and hands the target to the fade, whose steps move a value between 0 and 1 and call
 * update() on the owner. The owner's paintEvent() then reads that value and blends its two looks
 * with PickerLook::mix(). The spinner runs on an endless animation of its own, tied to its
 * visibility.
 */
#include "Features/Indicator/AgentPickerControls.h"

#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Extensions/KSFont.h"

#include <QPainter>
#include <QPainterPath>

// The label comes back without a parent; the layout or widget it is put into takes ownership.
// Plain text keeps markup in a string from being interpreted, and the colour goes into WindowText
// because QLabel draws its text with that role.
QLabel* pickerLabel(const QString& text, int size, QFont::Weight weight, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(KSFont::ksSystem(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The owner becomes the QObject parent, so a fade made with new dies with its widget. One held as
// a member of its owner is destroyed before the QWidget base and leaves the child list by itself,
// so it is not deleted twice.
PickerFade::PickerFade(QWidget& owner, int durationMs) : QObject(&owner), m_owner(owner)
{
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_value = value.toReal();
        m_owner.update();
    });
}

void PickerFade::setTarget(bool on, bool animated)
{
    const qreal target = on ? 1.0 : 0.0;
    // A repeated call for the same target returns here, so rendering the same state again in the
    // middle of a fade does not restart it.
    if (on == m_target && (m_animation.state() == QAbstractAnimation::Running || m_value == target)) {
        return;
    }
    m_target = on;
    m_animation.stop();
    if (!animated) {
        m_value = target;
        m_owner.update();
        return;
    }
    // Starts from the value reached so far, so a reversal does not jump: turned off at 0.6, the
    // fade runs from 0.6 to 0 over the full duration.
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(target);
    m_animation.start();
}

QColor PickerLook::mix(const QColor& from, const QColor& to, qreal t)
{
    // Each channel, alpha included, moves in a straight line. t is not clamped, so callers pass 0
    // to 1. With alphas of 0.1 and 0.5, t = 0.25 gives 0.2.
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

PickerDot::PickerDot(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PickerDot::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void PickerDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor halo = m_color;
    // Scales with the colour's own alpha, so a dot at alpha 0.5 gets a halo at 0.1.
    halo.setAlphaF(0.2f * m_color.alphaF());
    painter.setBrush(halo);
    painter.drawEllipse(QRectF(0, 0, kSize, kSize));
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(kHalo, kHalo, kSize - 2 * kHalo, kSize - 2 * kHalo));
}

PickerSpinner::PickerSpinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TranslucentBackground);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(1000);
    // -1 loops until stop() is called; 360° looks the same as 0°, so the turn shows no seam.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void PickerSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void PickerSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Without this the endless animation would keep ticking behind a hidden spinner. The next show
    // starts again from 0°.
    m_turn.stop();
}

void PickerSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.15f), 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.75f), 2, Qt::SolidLine, Qt::RoundCap));
    // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock, so the minus
    // sign makes the arc turn clockwise. At 90° the start is -1440, the six o'clock point, and the
    // 100° span trails behind it.
    const int start = -int(m_turn.currentValue().toReal() * 16);
    painter.drawArc(ring, start, 100 * 16);
}

PickerCapsuleButton::PickerCapsuleButton(const QFont& font, int height, int padding, int fadeMs,
                                         QWidget* parent)
    : QAbstractButton(parent), m_height(height), m_padding(padding), m_fade(*this, fadeMs)
{
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PickerCapsuleButton::setLooks(const Look& off, const Look& on)
{
    m_off = off;
    m_onLook = on;
    update();
}

void PickerCapsuleButton::setOn(bool on, bool animated)
{
    // isOn() answers with the new state at once, while currentLook() may still be on its way
    // there.
    m_on = on;
    m_fade.setTarget(on, animated);
}

PickerCapsuleButton::Look PickerCapsuleButton::currentLook() const
{
    const qreal t = m_fade.value();
    return {PickerLook::mix(m_off.fill, m_onLook.fill, t), PickerLook::mix(m_off.text, m_onLook.text, t)};
}

QSize PickerCapsuleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Padding counts on both sides: a text 40 wide with padding 10 gives 60. The fixed size policy
    // makes a layout keep to this size.
    return {metrics.horizontalAdvance(text()) + 2 * m_padding, m_height};
}

void PickerCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_dimsWhenPressed && isDown()) {
        painter.setOpacity(0.7);
    }
    const Look look = currentLook();
    const QRectF shape = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.setPen(look.text);
    painter.setFont(font());
    painter.drawText(shape, Qt::AlignCenter, text());
}

// The fade belongs to the caller and must outlive the badge's painting. The badge is not connected
// to it: it redraws because it lies on the fade's owner, whose update() repaints the children on
// it too.
PickerBadge::PickerBadge(const QString& letter, PickerFade& selected, QWidget* parent)
    : QWidget(parent), m_letter(letter), m_selected(selected)
{
    setFixedSize(kSize, kSize);
    setFont(KSFont::ksSystem(12, QFont::Bold));
}

void PickerBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        PickerLook::mix(QColor::fromRgbF(1, 1, 1, 0.1f), IndicatorStyle::lavender, m_selected.value()));
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_letter);
}

MiniSwitch::MiniSwitch(QWidget* parent) : QAbstractButton(parent), m_fade(*this, 200)
{
    setFixedSize(32, 18);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void MiniSwitch::setOn(bool on, bool animated)
{
    m_on = on;
    m_fade.setTarget(on, animated);
    // The tooltip names what a click would do, so it is the opposite of the current state.
    setToolTip(on ? tr("Выключить") : tr("Включить"));
}

void MiniSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal t = m_fade.value();
    painter.setBrush(PickerLook::mix(QColor::fromRgbF(1, 1, 1, 0.16f), IndicatorStyle::lavender, t));
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
    const qreal knob = 14;
    // Leaves 2 pixels free at either end: x runs from 2 to 2 + (32 - 14 - 4) = 16, where the knob
    // ends at 30 of 32.
    const qreal x = 2 + t * (width() - knob - 4);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, 2, knob, knob));
}
