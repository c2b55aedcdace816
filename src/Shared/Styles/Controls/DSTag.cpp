/*
 * Shows a short text as an upper-case label on a rounded tile of fixed size. sizeHint() and
 * paintEvent() share one font and one pair of paddings, so the tile fits what is drawn on it.
 */
#include "DSTag.h"

#include "DSTextLayout.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kHorizontalPadding = 9;
constexpr double kVerticalPadding = 3;

} // namespace

DSTag::DSTag(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont DSTag::tagFont()
{
    QFont font = KSFont::ksSystem(10.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.42);
    // Only the drawn glyphs become capitals; m_text and the accessible name keep their case.
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

QSize DSTag::sizeHint() const
{
    const QSizeF text = DSTextLayout::measure(m_text, tagFont());
    // Padding counts on both sides: a text measured at 30 by 13 gives a 48 by 19 tile.
    return QSize(static_cast<int>(std::ceil(text.width() + 2 * kHorizontalPadding)),
                 static_cast<int>(std::ceil(text.height() + 2 * kVerticalPadding)));
}

void DSTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DSSurfacePainter::paintBody(painter, QRectF(rect()), DSRadius::small, DSColors::dsTagFill(),
                                DSElevation::control);
    DSTextLayout::draw(painter, QPointF(kHorizontalPadding, kVerticalPadding), m_text, tagFont(),
                       DSColors::dsMuted());
}
