/*
 * Builds a clickable card from one ticket, all at construction: a coloured rail, a middle column
 * that takes the spare width, and a status column at the right. The ticket itself isn't kept, only
 * its id, so showing a changed ticket takes a new row. Hover events go through one setter that
 * changes the elevation, and a left-button release inside the row emits the id for the owner to
 * act on.
 */
#include "Features/Support/TicketRow.h"

#include "Features/Support/StatusBadge.h"
#include "Features/Support/TicketFormat.h"
#include "Features/Support/TicketStatusStyle.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kSeparator(0xD0, 0xCD, 0xD8);

DSLabel* metaLabel(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = new DSLabel(text, parent);
    label->setExplicitFont(KSFont::ksSystem(12));
    label->setColor(color);
    return label;
}

// One line of text cut at its end with an ellipsis when the row is too narrow.
class ElidedLine : public QWidget
{
public:
    ElidedLine(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
    {
        // Ignored drops the width hint, so a long message can't widen the row; the line takes
        // whatever width the layout leaves it. The height is set by hand because this widget
        // reports no hint of its own.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(KSFont::ksSystem(12)).height());
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = KSFont::ksSystem(12);
        painter.setFont(font);
        painter.setPen(DSColors::dsSecondary());
        // Cut at paint time against the current width, so a resize gives a fresh cut while m_text
        // stays whole for metaText().
        const QString shown = QFontMetrics(font).elidedText(m_text, Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_text;
};

} // namespace

TicketRow::TicketRow(const SupportTicket& ticket, QWidget* parent)
    : DSSurfaceFrame(DSElevation::row, 12, DSColors::dsSurface(), parent), m_ticketID(ticket.id)
{
    setCursor(Qt::PointingHandCursor);
    auto* rail = new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule,
                                    TicketStatusStyle::rail(ticket.status), this);
    rail->setFixedSize(3, 34);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 15, 18, 15);
    row->setSpacing(14);
    row->addWidget(rail);
    row->addWidget(buildMain(ticket), 1);
    row->addWidget(buildSide(ticket));
}

QWidget* TicketRow::buildMain(const SupportTicket& ticket)
{
    auto* main = new QWidget(this);
    auto* subject = new DSLabel(ticket.subject, main);
    subject->setExplicitFont(KSFont::ksSystem(14.5, QFont::DemiBold));
    subject->setColor(DSColors::dsInk());
    m_unreadDot =
        new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsBrand(), main);
    m_unreadDot->setFixedSize(7, 7);
    m_unreadDot->setVisible(ticket.hasUnread);
    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(subject);
    title->addWidget(m_unreadDot);
    title->addStretch(1);

    // A ticket may have no messages, and last() must not be called on an empty list.
    const QString last = ticket.messages.isEmpty() ? QString() : ticket.messages.last().text;
    m_meta = {
        metaLabel(QStringLiteral("#%1").arg(ticket.id), DSColors::dsTertiary(), main),
        metaLabel(QStringLiteral("·"), kSeparator, main),
        metaLabel(QCoreApplication::translate("SupportWireTicket", ticket.category.toUtf8().constData()),
                  DSColors::dsSecondary(), main),
        metaLabel(QStringLiteral("·"), kSeparator, main)};
    // simplified() folds line breaks and runs of spaces into single spaces, so a message of
    // several lines fits on one.
    m_lastMessage = new ElidedLine(last.simplified(), main);
    auto* meta = new QHBoxLayout;
    meta->setSpacing(8);
    for (DSLabel* label : m_meta) {
        meta->addWidget(label);
    }
    meta->addWidget(m_lastMessage, 1);

    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addLayout(title);
    column->addLayout(meta);
    return main;
}

QWidget* TicketRow::buildSide(const SupportTicket& ticket)
{
    auto* side = new QWidget(this);
    // Worked out once, against the clock at construction.
    auto* updated = new DSLabel(TicketFormat::updated(ticket.updatedAt), side);
    updated->setExplicitFont(KSFont::ksSystem(11));
    updated->setColor(DSColors::dsTertiary());
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new StatusBadge(ticket.status, false, side), 0, Qt::AlignRight);
    column->addWidget(updated, 0, Qt::AlignRight);
    return side;
}

// Joins the labels in the order buildMain() stored them, then the last message in full, not as cut
// on screen: "#12 · Billing · Thank you".
QString TicketRow::metaText() const
{
    QStringList parts;
    for (const DSLabel* label : m_meta) {
        parts.append(label->text());
    }
    // The member is a plain QWidget because ElidedLine is local to this source file; the cast
    // holds as long as buildMain() stores nothing else there.
    parts.append(static_cast<ElidedLine*>(m_lastMessage)->text());
    return parts.join(QLatin1Char(' '));
}

void TicketRow::setHovered(bool hovered)
{
    m_hovered = hovered;
    setElevation(hovered ? DSElevation::rowHover : DSElevation::row);
}

void TicketRow::enterEvent(QEnterEvent* event)
{
    DSSurfaceFrame::enterEvent(event);
    setHovered(true);
}

void TicketRow::leaveEvent(QEvent* event)
{
    DSSurfaceFrame::leaveEvent(event);
    setHovered(false);
}

void TicketRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the row and released outside it doesn't count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT opened(m_ticketID);
        return;
    }
    DSSurfaceFrame::mouseReleaseEvent(event);
}
