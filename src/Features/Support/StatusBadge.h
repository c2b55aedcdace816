#pragma once

#include "Models/Support/SupportTicket.h"

#include <QWidget>

// A ticket status as a small capsule of its tone; the large one stands in a ticket's header.
class StatusBadge : public QWidget
{
    Q_OBJECT

public:
    explicit StatusBadge(SupportTicket::Status status, bool large = false, QWidget* parent = nullptr);

    void setStatus(SupportTicket::Status status);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;

    SupportTicket::Status m_status;
    bool m_large;
};
