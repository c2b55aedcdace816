/*
 * Draws a pill holding a clock text, with a dot as a child widget whose pulse shows that a time is
 * running. Each new time enters through setSeconds(), which switches the pulse, formats the text
 * and asks for the smallest repaint that will do.
 */
#include "Features/MeetingRecording/RecordingClock.h"

#include "Features/MeetingRecording/RecordingWindowColors.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSDot.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSPulse.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kLeft = 7;
constexpr int kRight = 9;
constexpr int kVertical = 2;
constexpr int kDot = 6;
constexpr int kSpacing = 6;

} // namespace

RecordingClock::RecordingClock(QWidget* parent)
    : QWidget(parent), m_font(KSFont::ksSystem(11.5, QFont::DemiBold, KSFont::Design::Monospaced))
{
    m_staticText.setTextFormat(Qt::PlainText);
    m_staticText.setPerformanceHint(QStaticText::AggressiveCaching);
    m_dot = new DSDot(
        kDot, [] { return DSColors::dsRecording(); }, this);
    m_pulse = DSPulse::drawnBy(
        m_dot, [dot = m_dot](double opacity, double scale) { dot->setLook(opacity, scale); }, false);
    // Comes last because it uses m_pulse; it also gives sizeHint() a text to measure before the
    // first real time arrives.
    setSeconds(std::nullopt);
}

void RecordingClock::setSeconds(std::optional<int> seconds)
{
    // Must precede the early return: no value and 0 seconds format to the same text, yet only the
    // latter pulses.
    m_pulse->setActive(seconds.has_value());
    const QString text = MeetingFormat::clock(seconds.value_or(0));
    if (text == m_text) {
        return;
    }
    // True for any change of width, narrower included. In a monospaced font a tick that keeps the
    // number of characters normally keeps the width, so the layout is left alone.
    const bool wider =
        QFontMetrics(m_font).horizontalAdvance(text) != QFontMetrics(m_font).horizontalAdvance(m_text);
    m_text = text;
    m_staticText.setText(text);
    if (wider) {
        updateGeometry();
        update();
        return;
    }
    update(textArea());
}

bool RecordingClock::isPulsing() const
{
    return m_pulse->isDriven();
}

QSize RecordingClock::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // A 50-pixel text gives 7 + 6 + 6 + 50 + 9 = 78.
    return {kLeft + kDot + kSpacing + metrics.horizontalAdvance(m_text) + kRight,
            kVertical * 2 + metrics.height()};
}

void RecordingClock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_dot->move(kLeft, (height() - kDot) / 2);
}

QRect RecordingClock::textArea() const
{
    // Comes to 19, clear of the dot, which ends at 13.
    const int left = kLeft + kDot + kSpacing;
    return {left, 0, width() - left, height()};
}

void RecordingClock::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), height() / 2.0, height() / 2.0);
    painter.fillPath(pill, RecordingWindowColors::soft());

    const QRect text = textArea();
    // A repaint confined to the dot's side needs the pill behind it but not the text.
    if (!event->region().intersects(text)) {
        return;
    }
    painter.setFont(m_font);
    painter.setPen(RecordingWindowColors::text());
    const QSizeF textSize = m_staticText.size();
    // Static text is placed by its top-left corner, not its baseline, hence the centring by
    // height.
    painter.drawStaticText(QPointF(text.left(), (height() - textSize.height()) / 2), m_staticText);
}
