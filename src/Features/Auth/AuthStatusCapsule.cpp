/*
 * Draws a white capsule with a border, a dot and one line of text. sizeHint adds up the same
 * insets, dot and gap that paintEvent uses to place them, so the two must change together.
 */
#include "Features/Auth/AuthStatusCapsule.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kCapsuleInset = 24;
constexpr double kDot = 8;
constexpr double kCapsuleGap = 10;

QFont capsuleFont()
{
    return KSFont::ksSystem(14, QFont::Medium);
}

} // namespace

AuthStatusCapsule::AuthStatusCapsule(QWidget* parent) : QWidget(parent), m_text(tr("Ждём подтверждения…"))
{
    setAccessibleName(m_text);
    // Fixed both ways, so that a layout keeps the capsule at its hint instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AuthStatusCapsule::sizeHint() const
{
    const double textWidth = QFontMetricsF(capsuleFont()).horizontalAdvance(m_text);
    // A text 140.5 wide gives 24 + 8 + 10 + 140.5 + 24 = 206.5, rounded up to 207.
    return QSize(static_cast<int>(std::ceil(kCapsuleInset + kDot + kCapsuleGap + textWidth + kCapsuleInset)),
                 kHeight);
}

void AuthStatusCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(bounds, radius, radius);
    // The border lies inside the capsule's edge.
    const QRectF border = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    // A pen 1 wide reaches half to each side of its path, hence the inset of 0.5 above.
    painter.setPen(QPen(Color::hex(0xE6E3F1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(border, border.height() / 2, border.height() / 2);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Onb::lavender());
    // At a height of 52 the dot's top lies at (52 - 8) / 2 = 22, which centres it.
    painter.drawEllipse(QRectF(kCapsuleInset, (bounds.height() - kDot) / 2, kDot, kDot));

    painter.setFont(capsuleFont());
    painter.setPen(Onb::muted());
    const QRectF textRect(kCapsuleInset + kDot + kCapsuleGap, 0, bounds.width(), bounds.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
