#pragma once

#include "Models/Support/SupportTicket.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"

class DSLabel;

// One ticket of the support list: the status rail, the subject with the unread dot, the number,
// category and last message, the status badge and when the ticket last changed. A click anywhere
// on it opens the ticket; hovered, it lifts.
class TicketRow : public DSSurfaceFrame
{
    Q_OBJECT

public:
    explicit TicketRow(const SupportTicket& ticket, QWidget* parent = nullptr);

    int ticketID() const { return m_ticketID; }
    bool isHovered() const { return m_hovered; }
    QWidget* unreadDot() const { return m_unreadDot; }
    QString metaText() const;

signals:
    void opened(int ticketID);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildMain(const SupportTicket& ticket);
    QWidget* buildSide(const SupportTicket& ticket);
    void setHovered(bool hovered);

    int m_ticketID;
    bool m_hovered = false;
    QWidget* m_unreadDot = nullptr;
    QList<DSLabel*> m_meta;
    QWidget* m_lastMessage = nullptr;
};
