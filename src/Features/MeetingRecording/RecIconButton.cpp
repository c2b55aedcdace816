/*
 * Paints a compact button by hand, with its hover fill driven by an animation. The pointer events
 * set the hover flag, background() turns the flags into a target colour, and fadeTo() moves the
 * animation towards it. Painting takes the fill from the animation alone, so a change of state
 * shows only after it has gone through fadeTo().
 */
#include "Features/MeetingRecording/RecIconButton.h"

#include "Features/MeetingRecording/RecordingWindowColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSReduceMotion.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Serves as the title's font size too, which keeps symbol and text matched.
constexpr double kSymbolSize = 12.5;
constexpr int kMinimumSide = 30;
constexpr int kTitlePadding = 11;
constexpr int kSymbolTitleGap = 6;

QFont buttonTitleFont()
{
    return KSFont::ksSystem(kSymbolSize, QFont::Medium);
}

} // namespace

RecIconButton::RecIconButton(QString symbol, QString title, const QString& help, bool filled, bool onTrack,
                             QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_filled(filled), m_onTrack(onTrack)
{
    setText(title);
    setToolTip(help);
    // Without a title there is no text to announce, so the help text names the button for
    // assistive tools.
    setAccessibleName(title.isEmpty() ? help : title);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    const DSAnimation ease = DSAnimation::dsEase(0.15);
    m_fade.setDuration(ease.durationMs());
    m_fade.setEasingCurve(ease.curve);
    // Equal start and end values give the first paint the resting colour before any fade has run.
    m_fade.setStartValue(background());
    m_fade.setEndValue(background());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void RecIconButton::fadeTo(const QColor& fill)
{
    // Read before the animation is touched, since new start and end values change the current one.
    // A pointer that leaves halfway through a fade then returns from the blended colour without a
    // jump.
    const QColor from = m_fade.currentValue().value<QColor>();
    m_fade.stop();
    m_fade.setStartValue(from);
    m_fade.setEndValue(fill);
    // With reduced motion the animation is set straight to its end, so paintEvent() finds the
    // final colour; update() asks for the repaint explicitly.
    if (DSReduceMotion::instance().isOn()) {
        m_fade.setCurrentTime(m_fade.duration());
        update();
        return;
    }
    m_fade.start();
}

QColor RecIconButton::background() const
{
    if (m_onTrack) {
        return m_hovered ? QColor(Qt::white) : QColor(Qt::transparent);
    }
    if (m_filled) {
        return m_hovered ? RecordingWindowColors::filledHover() : DSColors::dsSegmentTrack();
    }
    return m_hovered ? DSColors::dsSegmentTrack() : QColor(Qt::transparent);
}

QSize RecIconButton::sizeHint() const
{
    if (text().isEmpty()) {
        return {kMinimumSide, kMinimumSide};
    }
    const int titleWidth = QFontMetrics(buttonTitleFont()).horizontalAdvance(text());
    // The symbol's 14.5 is cut to 14, giving 22 + 14 + 6 = 42 plus the title: a 50-pixel title
    // makes 92. These terms must match the offsets in paintEvent(), where the title starts at 11 +
    // 14.5 + 6 = 31.5.
    const int width = kTitlePadding * 2 + int(kSymbolSize + 2) + kSymbolTitleGap + titleWidth;
    return {std::max(width, kMinimumSide), kMinimumSide};
}

void RecIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(fill, m_fade.currentValue().value<QColor>());
    const QColor ink = text().isEmpty() ? DSColors::dsLead() : DSColors::dsText();
    if (text().isEmpty()) {
        DSIcon::paint(painter, QRectF(rect()), m_symbol, kSymbolSize, ink, QFont::Medium);
        return;
    }
    const QRectF symbolRect(kTitlePadding, 0, kSymbolSize + 2, height());
    DSIcon::paint(painter, symbolRect, m_symbol, kSymbolSize, ink, QFont::Medium);
    painter.setFont(buttonTitleFont());
    painter.setPen(ink);
    const QRectF titleRect(symbolRect.right() + kSymbolTitleGap, 0,
                           width() - symbolRect.right() - kSymbolTitleGap, height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

void RecIconButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    // The flag has to be set first, because background() reads it to choose the target.
    fadeTo(background());
    QAbstractButton::enterEvent(event);
}

void RecIconButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    fadeTo(background());
    QAbstractButton::leaveEvent(event);
}
