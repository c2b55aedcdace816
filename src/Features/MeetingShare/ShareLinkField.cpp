/*
 * Stores the full link as the button's own text and shortens it only for drawing, so link() and a
 * copy taken from it are never cut. The shown form is worked out from the current width at each
 * paint and needs no update on a resize.
 */
#include "Features/MeetingShare/ShareLinkField.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kLinkFieldPadX = 10;
constexpr int kLinkFieldHeight = 30;
constexpr double kLinkFieldRadius = 8;

QFont linkFieldFont()
{
    return KSFont::ksSystem(12);
}

} // namespace

ShareLinkField::ShareLinkField(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kLinkFieldHeight);
}

void ShareLinkField::setLink(const QString& link)
{
    setText(link);
    setToolTip(link);
    setAccessibleName(link);
    update();
}

QString ShareLinkField::shownText() const
{
    // At a width of 200 the text gets 180 pixels; a longer link loses its middle and keeps its
    // start and end.
    return QFontMetricsF(linkFieldFont()).elidedText(text(), Qt::ElideMiddle, width() - 2 * kLinkFieldPadX);
}

QSize ShareLinkField::sizeHint() const
{
    return {200, kLinkFieldHeight};
}

QSize ShareLinkField::minimumSizeHint() const
{
    // 40 pixels, far below the preferred 200, so a layout can squeeze the field before its
    // neighbours.
    return {int(2 * kLinkFieldPadX) + 20, kLinkFieldHeight};
}

void ShareLinkField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kLinkFieldRadius, kLinkFieldRadius);
    painter.fillPath(shape, DSColors::dsFillNeutral());
    painter.setFont(linkFieldFont());
    painter.setPen(DSColors::dsText());
    painter.drawText(QRectF(kLinkFieldPadX, 0, width() - 2 * kLinkFieldPadX, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
