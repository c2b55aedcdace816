/*
 * Paints a fixed word on an outlined capsule sized to fit it. sizeHint and paintEvent share the
 * font and the paddings, which keeps the word inside its insets.
 */
#include "DSMockBadge.h"

#include "DSTextLayout.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QPainter>

#include <cmath>

const QString DSMockBadge::kText = QStringLiteral("MOCK");

namespace {

constexpr double kHorizontalPadding = 7;
constexpr double kVerticalPadding = 3;

// Built on each call: a QFont at namespace scope would be constructed before main() has created
// the application object.
QFont mockFont()
{
    QFont font = KSFont::ksSystem(9.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return font;
}

} // namespace

DSMockBadge::DSMockBadge(QWidget* parent) : QWidget(parent)
{
    setToolTip(tr("Данные раздела — моки, только в Dev-сборке"));
    setAccessibleName(kText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DSMockBadge::sizeHint() const
{
    const QSizeF text = DSTextLayout::measure(kText, mockFont());
    // A word 30.2 wide gives 30.2 + 2 * 7 = 44.2, rounded up to 45 so that no part of it is cut
    // off.
    return QSize(static_cast<int>(std::ceil(text.width() + 2 * kHorizontalPadding)),
                 static_cast<int>(std::ceil(text.height() + 2 * kVerticalPadding)));
}

void DSMockBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // Half the height makes both ends semicircles.
    const double radius = bounds.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsWarningSoft());
    painter.drawRoundedRect(bounds, radius, radius);
    // The outline comes after the fill and lies inside the bounds, so the widget's edge does not
    // clip it.
    DSSurfacePainter::strokeInside(painter, bounds, radius,
                                   Color::withOpacity(DSColors::dsWarningRail(), 0.5));
    DSTextLayout::draw(painter, QPointF(kHorizontalPadding, kVerticalPadding), kText, mockFont(),
                       DSColors::dsWarning());
}
