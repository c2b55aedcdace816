/*
 * Configures a DSIconCapsule with the eyebrow's font, colours, insets, body and shadows; the base
 * class does the rest.
 */
#include "DSEyebrow.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTextSpec.h"

namespace {

// A free function, because its result is needed before the base class is constructed. The icon and
// text colours are fixed here, while the body's colour is asked for whenever paintBody runs.
DSIconCapsule::Look eyebrowLook()
{
    DSIconCapsule::Look look;
    look.font = DSTextSpec::of(DSTextStyle::eyebrow).font();
    look.iconColor = DSColors::dsBrand();
    look.textColor = DSColors::dsTextSoft();
    look.leading = 10;
    look.trailing = 12;
    look.vertical = 5;
    look.paintBody = [](QPainter& painter, const QRectF& bounds) {
        DSSurfacePainter::paintBody(painter, bounds, bounds.height() / 2, DSColors::dsSurface(),
                                    DSElevation::pill);
    };
    for (const DSShadow& shadow : DSElevationSpec::of(DSElevation::pill).shadows) {
        look.shadows.append(shadow);
    }
    return look;
}

} // namespace

DSEyebrow::DSEyebrow(const QString& icon, const QString& text, QWidget* parent)
    : DSIconCapsule(icon, text, eyebrowLook(), parent)
{}
