/*
 * Paints the avatar from back to front in one pass: shadow, gradient square, initials. Setting the
 * initials only stores them and schedules a repaint.
 */
#include "Features/Account/AccountAvatar.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kRadius = 15;

} // namespace

AccountAvatar::AccountAvatar(QWidget* parent) : QWidget(parent)
{
    // The widget leaves room under the square for its shadow.
    setFixedSize(kSide, kSide + kShadowRoom);
}

void AccountAvatar::setInitials(const QString& initials)
{
    m_initials = initials;
    update();
}

void AccountAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, kSide, kSide);
    QPainterPath shape;
    shape.addRoundedRect(square, kRadius, kRadius);

    QColor shadow = DSColors::dsBrand();
    // Stacks four faint copies of the square, 1.5, 3, 4.5 and 6 lower than it. Their 0.05 alphas
    // build up where they overlap, so the shadow fades downwards. The lowest copy ends at 52 + 6 =
    // 58, within the widget's height of 52 + 14 = 66.
    for (int step = 1; step <= 4; ++step) {
        shadow.setAlphaF(0.3 / 6.0);
        painter.fillPath(QPainterPath(shape).translated(0, 1.5 * step), shadow);
    }

    QLinearGradient gradient(square.topLeft(), square.bottomRight());
    gradient.setColorAt(0, Color::hex(0x9A90D4));
    gradient.setColorAt(1, DSColors::dsBrand());
    painter.fillPath(shape, gradient);

    QFont font = KSFont::ksSystem(18, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.36);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, m_initials);
}
