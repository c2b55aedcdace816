/*
 * Supplies the fonts, colours, padding and body painter that turn the general icon capsule into a
 * white pill. The class adds no behaviour of its own: everything goes to the base class in one
 * Look value.
 */
#include "D2Pill.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"

#include <QPainter>

namespace {

void paintWhiteBody(QPainter& painter, const QRectF& bounds)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height as the radius makes the ends full semicircles at any size.
    const double radius = bounds.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(bounds, radius, radius);
    // A 1 pt border centred on the outline: half of it falls outside and is clipped away.
    painter.setPen(QPen(Color::hex(0xE7E2F1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
}

DSIconCapsule::Look pillLook()
{
    DSIconCapsule::Look look;
    look.font = KSFont::ksCaptionStrong();
    look.font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    // Capitals are applied only when the font is rendered; the text handed to the base class keeps
    // its own case.
    look.font.setCapitalization(QFont::AllUppercase);
    look.iconColor = KSColors::ksBrand();
    look.textColor = KSColors::ksBrandStrong();
    look.leading = 11;
    look.trailing = 13;
    look.vertical = 6;
    look.paintBody = paintWhiteBody;
    look.shadows = {{Color::withOpacity(Color::hex(0x281E50), 0.05), 2, 1}};
    return look;
}

} // namespace

D2Pill::D2Pill(const QString& icon, const QString& text, QWidget* parent)
    : DSIconCapsule(icon, text, pillLook(), parent)
{}
