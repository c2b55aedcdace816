/*
 * Paints a fixed-size capsule button by hand: sizeHint() measures the title that the constructor
 * set, and paintEvent() picks its colours from m_selected. A click changes no state here; the
 * owner answers it by calling setSelected(), which schedules the repaint.
 */
#include "Features/Support/CategoryChip.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont chipFont()
{
    return DSTextSpec::of(DSTextStyle::control).font();
}

} // namespace

CategoryChip::CategoryChip(const QString& category, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_category(category)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CategoryChip::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QSize CategoryChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    // The extra 24 and 12 are the padding of both sides together, so a title 60 wide and 15 high
    // asks for 84 by 27.
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 24)), int(std::ceil(metrics.height() + 12))};
}

void CategoryChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 0.5 px pen is centred on its path, so the path moves in by half of that, 0.25, to keep the
    // outline inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QColor border = DSColors::dsLineBase();
    border.setAlphaF(m_selected ? 0 : 0.14);
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(m_selected ? DSColors::dsBrand() : QColor(Qt::white));
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.setFont(chipFont());
    painter.setPen(m_selected ? QColor(Qt::white) : DSColors::dsLead());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
