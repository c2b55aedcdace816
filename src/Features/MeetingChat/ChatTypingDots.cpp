/*
 * Builds the row of dots and starts a DSPulse on each, keeping the pulses in the order of the
 * dots.
 */
#include "Features/MeetingChat/ChatTypingDots.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSPulse.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kTypingDotSize = 6;
constexpr int kTypingDotCount = 3;

class TypingDot : public QWidget
{
public:
    explicit TypingDot(QWidget* parent) : QWidget(parent) { setFixedSize(kTypingDotSize, kTypingDotSize); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DSColors::dsBrand());
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

ChatTypingDots::ChatTypingDots(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("typing"));
    setFixedHeight(22);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    for (int i = 0; i < kTypingDotCount; ++i) {
        auto* dot = new TypingDot(this);
        row->addWidget(dot, 0, Qt::AlignVCenter);
        // The last argument moves each dot 0.15 further below zero: 0, -0.15 and -0.3 for the
        // three.
        m_pulses.append(DSPulse::apply(dot, true, 1.0, -0.15 * i));
    }
    // The stretch takes the spare width, so the dots stay together at the row's leading edge.
    row->addStretch(1);
}
