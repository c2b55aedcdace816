/*
 * Sizes and paints a capsule with a symbol followed by a word, taking font, colours, insets and
 * body from its Look. sizeHint and paintEvent add up the same insets separately, so a change to
 * one has to be made in the other.
 */
#include "DSIconCapsule.h"

#include "DSTextLayout.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"

#include <QPainter>

#include <cmath>

DSIconCapsule::DSIconCapsule(const QString& icon, const QString& text, Look look, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_text(text), m_look(std::move(look))
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DSShadowHost::attach(this);
}

QSize DSIconCapsule::sizeHint() const
{
    const QSizeF text = DSTextLayout::measure(m_text, m_look.font);
    // With insets of 10 and 12 and a word 40.3 wide, the sum is 10 + 11 + 7 + 40.3 + 12 = 80.3,
    // rounded up to 81 so the word still fits.
    return QSize(
        static_cast<int>(std::ceil(m_look.leading + kIcon + kSpacing + text.width() + m_look.trailing)),
        static_cast<int>(std::ceil(std::max(text.height(), kIcon) + 2 * m_look.vertical)));
}

QList<DSShadowCaster::Shape> DSIconCapsule::castShadows() const
{
    QList<Shape> shapes;
    for (const DSShadow& shadow : m_look.shadows) {
        // Half the height as radius gives the shadow fully round ends.
        shapes.append({QRectF(rect()), height() / 2.0, shadow});
    }
    return shapes;
}

void DSIconCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    // The look has to supply this function: calling an empty std::function throws.
    m_look.paintBody(painter, bounds);
    DSIcon::paint(painter, QRectF(m_look.leading, 0, kIcon, bounds.height()), m_icon, kIcon, m_look.iconColor,
                  QFont::DemiBold);
    const QSizeF text = DSTextLayout::measure(m_text, m_look.font);
    DSTextLayout::draw(painter,
                       QPointF(m_look.leading + kIcon + kSpacing, (bounds.height() - text.height()) / 2),
                       m_text, m_look.font, m_look.textColor);
}
