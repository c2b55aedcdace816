/*
 * Builds the ticket form and keeps m_draft in step with it: each edit is written straight into the
 * draft, and the chips and the send button are then redrawn from there. The results leave through
 * two callbacks: cancelling or closing the sheet calls m_onClose, while send() calls m_onSend with
 * a trimmed copy and m_onClose after it. Either callback may be empty.
 */
#include "Features/Support/NewTicketSheet.h"

#include "Features/Support/CategoryChip.h"
#include "Features/Support/SupportTicketsStore.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSField.h"
#include "Shared/Styles/Controls/DSFormSheet.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/Controls/DSTextField.h"
#include "Shared/Styles/DSColors.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

NewTicketSheet::NewTicketSheet(std::function<void(NewTicketDraft)> onSend, std::function<void()> onClose,
                               QWidget* parent)
    : QWidget(parent), m_onSend(std::move(onSend)), m_onClose(std::move(onClose))
{
    m_subject = new DSTextField(tr("Например: не вставляется текст в Telegram"));
    connect(m_subject, &DSTextField::textChanged, this, [this](const QString& text) {
        m_draft.subject = text;
        renderSend();
    });
    m_details = new DSTextArea(tr("Что делали, что ожидали, что произошло"), {}, 110);
    connect(m_details, &DSTextArea::textChanged, this,
            [this](const QString& text) { m_draft.details = text; });

    auto* cancel = new DSButton(tr("Отмена"), DSSecondaryButtonStyle{});
    connect(cancel, &DSButton::clicked, this, [this] {
        if (m_onClose) {
            m_onClose();
        }
    });
    m_send = new DSButton(tr("Отправить"), DSPrimaryButtonStyle{});
    // renderSend() casts this effect back without a check, so it has to be in place before the
    // first call.
    m_send->setGraphicsEffect(new QGraphicsOpacityEffect(m_send));
    connect(m_send, &DSButton::clicked, this, &NewTicketSheet::send);

    // buildCategories() and buildDiagnosticsRow() run inside this expression and fill m_chips and
    // m_diagnostics, so renderChips() has to come after it.
    auto* form =
        new DSFormSheet(tr("Новое обращение"),
                        {new DSField(tr("Тема"), std::nullopt, buildCategories()),
                         new DSField(tr("Коротко"), std::nullopt, m_subject),
                         new DSField(tr("Подробности"), std::nullopt, m_details), buildDiagnosticsRow()},
                        {cancel, m_send}, this);
    connect(form, &DSFormSheet::closeRequested, this, [this] {
        if (m_onClose) {
            m_onClose();
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    // The starting draft causes no change signal, so the first look of the chips and the button is
    // set by hand.
    renderChips();
    renderSend();
}

QWidget* NewTicketSheet::buildCategories()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const QString& title : SupportTicketsStore::categories()) {
        // The untranslated title serves as the chip's category and as the translation key, so
        // m_draft.category stays the same whatever language the chip shows.
        auto* chip = new CategoryChip(
            title, QCoreApplication::translate("SupportWireTicket", title.toUtf8().constData()), row);
        // title is captured by value, because the loop variable refers into a list that is gone
        // once the loop ends.
        connect(chip, &CategoryChip::clicked, this, [this, title] {
            m_draft.category = title;
            renderChips();
        });
        layout->addWidget(chip);
        m_chips.append(chip);
    }
    layout->addStretch(1);
    return row;
}

QWidget* NewTicketSheet::buildDiagnosticsRow()
{
    auto* row = new QWidget;
    auto* title = new DSLabel(tr("Приложить диагностику"), DSTextStyle::rowLabel, DSColors::dsInk(), row);
    auto* hint = new DSLabel(tr("Версия Kestro, системы и журнал за последние 24 часа — без записей голоса"),
                             DSTextStyle::hint, DSColors::dsSecondary(), row);
    hint->setWrapping(true);
    // The switch starts from the draft's value, so the two agree before the first toggle.
    m_diagnostics = new DSSwitch(m_draft.attachDiagnostics, row);
    connect(m_diagnostics, &DSSwitch::toggled, this, [this](bool on) { m_draft.attachDiagnostics = on; });
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(title);
    texts->addWidget(hint);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(texts, 1);
    layout->addWidget(m_diagnostics, 0, Qt::AlignVCenter);
    return row;
}

void NewTicketSheet::renderChips()
{
    for (QWidget* chip : m_chips) {
        // The list is typed as QWidget, but buildCategories() puts only CategoryChip objects into
        // it, which makes the static_cast valid.
        auto* category = static_cast<CategoryChip*>(chip);
        // Every chip is set on each call, so choosing one also clears the one chosen before. A
        // draft category that matches no title leaves them all unselected.
        category->setSelected(category->category() == m_draft.category);
    }
}

bool NewTicketSheet::canSend() const
{
    // A subject of spaces alone counts as empty, while " a " is enough. The details and the
    // category are not asked for.
    return !m_draft.subject.trimmed().isEmpty();
}

void NewTicketSheet::renderSend()
{
    m_send->setEnabled(canSend());
    static_cast<QGraphicsOpacityEffect*>(m_send->graphicsEffect())->setOpacity(canSend() ? 1.0 : 0.4);
}

void NewTicketSheet::send()
{
    // send() is public and can be called without the button, so the disabled state alone would not
    // stop an empty subject.
    if (!canSend()) {
        return;
    }
    // Trimming works on a copy, so m_draft keeps the text as typed.
    NewTicketDraft trimmed = m_draft;
    trimmed.subject = trimmed.subject.trimmed();
    trimmed.details = trimmed.details.trimmed();
    // The draft goes out by value and before the close, so its receiver does not depend on this
    // sheet once m_onClose has run.
    if (m_onSend) {
        m_onSend(trimmed);
    }
    if (m_onClose) {
        m_onClose();
    }
}
