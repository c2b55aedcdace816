/*
 * Draws the account screen's exit row as one clickable card, painted whole instead of by the
 * style. The constructor sets the text and font, and both the size hint and the painting read them
 * back, so the two agree. The hover tracker supplies a progress value that paintEvent turns into
 * the fill between the surface colour and hoverFill(). The card's shadows are not painted here but
 * described by castShadows() for the shadow host attached in the constructor.
 */
#include "Features/Account/SignOutRow.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QPainter>

namespace {

constexpr int kPaddingH = 18;
constexpr int kPaddingV = 14;
constexpr int kSpacing = 18;
constexpr double kIconSize = 13;
const char* const kIcon = "rectangle.portrait.and.arrow.right";

} // namespace

SignOutRow::SignOutRow(QWidget* parent)
    : QAbstractButton(parent), m_hover(new DSHoverTracker(this, DSAnimation::dsEase(0.16)))
{
    setText(tr("Выйти из аккаунта"));
    setCursor(Qt::PointingHandCursor);
    setFont(KSFont::ksSystem(13, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    DSShadowHost::attach(this);
}

QColor SignOutRow::textColor()
{
    return Color::hex(0xC0504D);
}

QColor SignOutRow::hoverFill()
{
    return Color::hex(0xFDF7F7);
}

bool SignOutRow::isHovered() const
{
    return m_hover->isHovered();
}

QSize SignOutRow::sizeHint() const
{
    // At its hinted width the label just fits: 18 + 13 + 18 + 18 = 67 pixels surround the text,
    // the same 67 that paintEvent takes off the width for its label.
    const QFontMetrics metrics(font());
    const int width = kPaddingH * 2 + int(kIconSize) + kSpacing + metrics.horizontalAdvance(text());
    return QSize(width, kPaddingV * 2 + metrics.height());
}

QList<DSShadowCaster::Shape> SignOutRow::castShadows() const
{
    // The rectangle and radius must match those given to paintBody in paintEvent, or the shadow
    // would no longer follow the card's outline.
    QList<Shape> shapes;
    for (const DSShadow& shadow : DSElevationSpec::of(DSElevation::card).shadows) {
        shapes.append({QRectF(rect()), DSRadius::card, shadow});
    }
    return shapes;
}

void SignOutRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Color::interpolate(DSColors::dsSurface(), hoverFill(), m_hover->progress());
    DSSurfacePainter::paintBody(painter, QRectF(rect()), DSRadius::card, fill, DSElevation::card);
    // Centred by halves of a pixel: in a row 44 high the icon starts at (44 - 13) / 2 = 15.5.
    const QRectF icon(kPaddingH, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    DSIcon::paint(painter, icon, QString::fromLatin1(kIcon), kIconSize, textColor(), QFont::Medium);
    painter.setFont(font());
    painter.setPen(textColor());
    const QRectF label(icon.right() + kSpacing, 0, width() - icon.right() - kSpacing - kPaddingH, height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
}
