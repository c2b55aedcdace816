/*
 * Draws a ticket status as a filled capsule with centred text. The title and the colours are
 * looked up from m_status whenever they are needed, and text() and font() serve both sizeHint()
 * and paintEvent(), so the measured size fits what is drawn.
 */
#include "Features/Support/StatusBadge.h"

#include "Features/Support/TicketStatusStyle.h"
#include "Shared/Extensions/KSFont.h"

#include <QFontMetricsF>
#include <QPainter>

StatusBadge::StatusBadge(SupportTicket::Status status, bool large, QWidget* parent)
    : QWidget(parent), m_status(status), m_large(large)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusBadge::setStatus(SupportTicket::Status status)
{
    m_status = status;
    // Another status can have a title of another width, and a Fixed policy takes its size from
    // sizeHint(), so the layout has to ask again; update() alone would repaint at the old size.
    updateGeometry();
    update();
}

QString StatusBadge::text() const
{
    return TicketStatusStyle::title(m_status);
}

QFont StatusBadge::font() const
{
    return KSFont::ksSystem(m_large ? 11 : 10.5, QFont::DemiBold);
}

QSize StatusBadge::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const double horizontal = m_large ? 10 : 9;
    const double vertical = m_large ? 4 : 3;
    // The padding counts twice: a title 50 wide and 13 high gives 70 by 21 when large and 68 by 19
    // when small.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * horizontal)),
                 int(std::ceil(metrics.height() + 2 * vertical)));
}

void StatusBadge::paintEvent(QPaintEvent*)
{
    const DSBadgeColors colors = DSBadgeColors::of(TicketStatusStyle::tone(m_status));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.fill);
    const QRectF bounds = rect();
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.setPen(colors.text);
    painter.setFont(font());
    painter.drawText(bounds, Qt::AlignCenter, text());
}
