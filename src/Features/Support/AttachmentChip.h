#pragma once

#include "Models/Support/TicketAttachment.h"

#include <QPointer>
#include <QWidget>

class UrlOpener;

// One attachment of a message: "Диагностика" or the file's name, and its size. A click opens
// the file's address in the browser; a file without an address shows but does not open.
class AttachmentChip : public QWidget
{
    Q_OBJECT

public:
    AttachmentChip(const TicketAttachment& file, UrlOpener& opener, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    bool canOpen() const { return m_file.url.has_value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString sizeText() const;

    TicketAttachment m_file;
    QPointer<UrlOpener> m_opener;
    QString m_title;
    bool m_hovered = false;
};
