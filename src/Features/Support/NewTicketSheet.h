#pragma once

#include "Models/Support/NewTicketDraft.h"

#include <QWidget>

#include <functional>

class DSButton;
class DSSwitch;
class DSTextArea;
class DSTextField;

// The form of a new support ticket: the category chips, the subject, the details and whether to
// attach the diagnostics. "Отправить" hands over a trimmed copy of the draft and closes.
class NewTicketSheet : public QWidget
{
    Q_OBJECT

public:
    NewTicketSheet(std::function<void(NewTicketDraft)> onSend, std::function<void()> onClose,
                   QWidget* parent = nullptr);

    const NewTicketDraft& draft() const { return m_draft; }
    bool canSend() const;
    DSTextField* subjectField() const { return m_subject; }
    DSTextArea* detailsField() const { return m_details; }
    DSSwitch* diagnosticsSwitch() const { return m_diagnostics; }
    DSButton* sendButton() const { return m_send; }
    QList<QWidget*> categoryChips() const { return m_chips; }

    void send();

private:
    QWidget* buildCategories();
    QWidget* buildDiagnosticsRow();
    void renderChips();
    void renderSend();

    std::function<void(NewTicketDraft)> m_onSend;
    std::function<void()> m_onClose;
    NewTicketDraft m_draft;
    QList<QWidget*> m_chips;
    DSTextField* m_subject = nullptr;
    DSTextArea* m_details = nullptr;
    DSSwitch* m_diagnostics = nullptr;
    DSButton* m_send = nullptr;
};
