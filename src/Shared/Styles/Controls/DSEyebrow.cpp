#include "DSEyebrow.h"

#include "DSTextLayout.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kIcon = 11;
constexpr double kSpacing = 7;
constexpr double kLeading = 10;
constexpr double kTrailing = 12;
constexpr double kVertical = 5;

QFont eyebrowFont()
{
    return DSTextSpec::of(DSTextStyle::eyebrow).font();
}

} // namespace

DSEyebrow::DSEyebrow(const QString& icon, const QString& text, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_text(text)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DSShadowHost::attach(this);
}

QSize DSEyebrow::sizeHint() const
{
    const QSizeF text = DSTextLayout::measure(m_text, eyebrowFont());
    return QSize(static_cast<int>(std::ceil(kLeading + kIcon + kSpacing + text.width() + kTrailing)),
                 static_cast<int>(std::ceil(std::max(text.height(), kIcon) + 2 * kVertical)));
}

QList<DSShadowCaster::Shape> DSEyebrow::castShadows() const
{
    QList<Shape> shapes;
    for (const DSShadow& shadow : DSElevationSpec::of(DSElevation::pill).shadows) {
        shapes.append({QRectF(rect()), height() / 2.0, shadow});
    }
    return shapes;
}

void DSEyebrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    DSSurfacePainter::paintBody(painter, bounds, bounds.height() / 2, DSColors::dsSurface(),
                                DSElevation::pill);
    DSIcon::paint(painter, QRectF(kLeading, 0, kIcon, bounds.height()), m_icon, kIcon, DSColors::dsBrand(),
                  QFont::DemiBold);
    const QSizeF text = DSTextLayout::measure(m_text, eyebrowFont());
    DSTextLayout::draw(painter, QPointF(kLeading + kIcon + kSpacing, (bounds.height() - text.height()) / 2),
                       m_text, eyebrowFont(), DSColors::dsTextSoft());
}
