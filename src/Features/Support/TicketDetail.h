#pragma once

#include "Models/Support/SupportTicket.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class ActivitySpinner;
class DSButton;
class DSLabel;
class DSTextArea;
class QVBoxLayout;
class StatusBadge;
class SupportTicketsStore;
class UrlOpener;

// One ticket's page: the back link, the header with the subject and status, the conversation,
// and under it the reply composer (text, one attached file of at most 20 MB, "Вопрос решён",
// "Отправить") or, for a closed ticket, the bar that opens it again. Shown, it marks the ticket
// read. A reply that fails keeps its text and file.
class TicketDetail : public QWidget
{
    Q_OBJECT

public:
    // Answers the path of the file the user picked, or nothing.
    using FilePicker = std::function<std::optional<QString>(QWidget* parent)>;

    static constexpr qint64 kMaxAttachmentBytes = 20971520;

    TicketDetail(SupportTicketsStore& store, const SupportTicket& ticket, UrlOpener& opener,
                 std::function<void()> onBack, QWidget* parent = nullptr);

    // The store's newer record of the same ticket; the composer keeps its state.
    void setTicket(const SupportTicket& ticket);
    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }

    int ticketID() const { return m_ticket.id; }
    DSTextArea* replyBox() const { return m_reply; }
    DSButton* sendButton() const { return m_send; }
    DSButton* attachButton() const { return m_attach; }
    DSButton* resolveButton() const { return m_resolve; }
    DSButton* reopenButton() const { return m_reopen; }
    QWidget* composer() const { return m_composer; }
    QWidget* closedBar() const { return m_closedBar; }
    std::optional<QString> attachment() const { return m_attachment; }
    QString attachmentError() const;
    bool isSending() const { return m_isSending; }
    QList<QWidget*> messageRows() const { return m_messageRows; }

    void pickAttachment();
    void send();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildComposer();
    QWidget* buildClosedBar();
    QWidget* messageRow(const TicketMessage& message, int index);
    void renderThread();
    void renderComposer();
    QCoro::Task<> sendReply(QString text, std::optional<QString> attachment);

    QPointer<SupportTicketsStore> m_store;
    SupportTicket m_ticket;
    QPointer<UrlOpener> m_opener;
    std::function<void()> m_onBack;
    FilePicker m_picker;
    std::optional<QString> m_attachment;
    bool m_isSending = false;

    DSLabel* m_subject = nullptr;
    DSLabel* m_meta = nullptr;
    StatusBadge* m_badge = nullptr;
    QVBoxLayout* m_thread = nullptr;
    QList<QWidget*> m_messageRows;
    QWidget* m_composer = nullptr;
    QWidget* m_closedBar = nullptr;
    DSTextArea* m_reply = nullptr;
    DSButton* m_attach = nullptr;
    DSLabel* m_attachError = nullptr;
    QWidget* m_attachedRow = nullptr;
    DSLabel* m_attachedName = nullptr;
    ActivitySpinner* m_spinner = nullptr;
    DSButton* m_resolve = nullptr;
    DSButton* m_send = nullptr;
    DSButton* m_reopen = nullptr;
};
