/*
 * Builds the form for one dictionary entry and passes the result to callbacks. The replacement
 * text lives in a member, not in its input widget, because that widget is rebuilt whenever the
 * kind changes. Edits of either text lead to renderSaveButton, which applies the same test that
 * save() repeats before handing anything over.
 */
#include "Features/MyStyle/Dictionary/DictionaryEntrySheet.h"

#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSField.h"
#include "Shared/Styles/Controls/DSFormSheet.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/Controls/DSTextField.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr double kSnippetMinHeight = 80;
// The save button is dimmed to this level while it cannot be pressed.
constexpr double kDisabledOpacity = 0.4;

} // namespace

// Without an entry the form starts as an empty term. Both callbacks are called without a check, so
// they must hold a function. The replacement field is built last, since it writes to the heard
// field, the holder's layout and the save button.
DictionaryEntrySheet::DictionaryEntrySheet(const std::optional<DictionaryEntry>& entry, SaveAction onSave,
                                           std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_onSave(std::move(onSave)), m_onClose(std::move(onClose)),
      m_kind(entry ? entry->kind : DictionaryEntry::Kind::term),
      m_replacement(entry ? entry->replacement : QString())
{
    m_kindPicker = new DSSegmented({{int(DictionaryEntry::Kind::term), tr("Термин")},
                                    {int(DictionaryEntry::Kind::snippet), tr("Сниппет")}},
                                   int(m_kind));
    m_heard = new DSTextField({}, entry ? entry->heard : QString());
    m_heardField = new DSField(tr("Услышал"), tr("Как это звучит в речи"), m_heard);
    m_replacementHolder = new QWidget;
    m_replacementLayout = new QVBoxLayout(m_replacementHolder);
    m_replacementLayout->setContentsMargins(0, 0, 0, 0);
    auto* cancel = new DSButton(tr("Отмена"), DSSecondaryButtonStyle{});
    m_save = new DSButton(tr("Сохранить"), DSPrimaryButtonStyle{DSButtonSize::compact});

    auto* form = new DSFormSheet(
        entry ? tr("Изменить замену") : tr("Новая замена"),
        {new DSField(tr("Тип"), std::nullopt, m_kindPicker), m_heardField, m_replacementHolder},
        {cancel, m_save}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    connect(form, &DSFormSheet::closeRequested, this, [this] { m_onClose(); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_onClose(); });
    connect(m_save, &QAbstractButton::clicked, this, &DictionaryEntrySheet::save);
    connect(m_heard->editor(), &QLineEdit::returnPressed, this, &DictionaryEntrySheet::save);
    connect(m_heard, &DSTextField::textChanged, this, &DictionaryEntrySheet::renderSaveButton);
    connect(m_kindPicker, &DSSegmented::selectionChanged, this,
            [this](const QVariant& value) { setKind(DictionaryEntry::Kind(value.toInt())); });
    buildReplacementField();
}

void DictionaryEntrySheet::setKind(DictionaryEntry::Kind kind)
{
    // Stops a loop: setSelection below may report the change back through selectionChanged, and
    // that second call finds m_kind already updated and returns.
    if (kind == m_kind) {
        return;
    }
    m_kind = kind;
    m_kindPicker->setSelection(int(kind));
    buildReplacementField();
}

void DictionaryEntrySheet::setReplacement(const QString& text)
{
    // The input takes its text when it is built, so a new text is shown by building the field
    // again.
    m_replacement = text;
    buildReplacementField();
}

QSize DictionaryEntrySheet::sizeHint() const
{
    return QSize(kWidth, heightForWidth(kWidth));
}

bool DictionaryEntrySheet::canSave() const
{
    // Blanks do not count: a replacement of three spaces is treated as empty.
    return !m_heard->text().trimmed().isEmpty() && !m_replacement.trimmed().isEmpty();
}

void DictionaryEntrySheet::save()
{
    // Checked here as well, because the Enter key reaches this method without going through the
    // button, even while that is disabled.
    if (!canSave()) {
        return;
    }
    // The texts are handed over before closing, as the close callback may dispose of the sheet.
    // Nothing may touch members after it. A heard text of " мой email " arrives as "мой email".
    m_onSave(m_heard->text().trimmed(), m_replacement.trimmed(), m_kind);
    m_onClose();
}

// The placeholders, the hint and the kind of input follow the kind; the typed text stays.
void DictionaryEntrySheet::buildReplacementField()
{
    const bool term = m_kind == DictionaryEntry::Kind::term;
    m_heard->editor()->setPlaceholderText(term ? tr("Например: свифт дата") : tr("Например: мой email"));
    // Whichever input is created starts with m_replacement and writes each edit back to it, which
    // is how the text survives a change of kind.
    QWidget* input = nullptr;
    if (term) {
        auto* field = new DSTextField(tr("Например: SwiftData"), m_replacement);
        connect(field, &DSTextField::textChanged, this, [this](const QString& text) {
            m_replacement = text;
            renderSaveButton();
        });
        // Connected for the one-line input only. In the snippet's text area Enter is not tied to
        // saving.
        connect(field->editor(), &QLineEdit::returnPressed, this, &DictionaryEntrySheet::save);
        input = field;
    } else {
        auto* area = new DSTextArea(tr("Например: ") + QStringLiteral("anna.petrova@example.com"),
                                    m_replacement, kSnippetMinHeight);
        connect(area, &DSTextArea::textChanged, this, [this](const QString& text) {
            m_replacement = text;
            renderSaveButton();
        });
        input = area;
    }
    auto* field = new DSField(
        tr("Вставит"), term ? tr("Как это должно быть написано") : tr("Текст, который появится вместо фразы"),
        input, m_replacementHolder);
    // On the first call there is no field to exchange, so the new one is simply added. Later calls
    // swap it in at the same place: replaceWidget returns the old layout item, which the caller
    // must delete, while the old widget remains a child of the holder. It is hidden so that it
    // does not show until its deferred deletion.
    if (m_replacementField) {
        delete m_replacementLayout->replaceWidget(m_replacementField, field);
        m_replacementField->hide();
        m_replacementField->deleteLater();
    } else {
        m_replacementLayout->addWidget(field);
    }
    m_replacementField = field;
    // Needed because the new input received its text before its signal was connected, so a text
    // set by setReplacement would otherwise leave the button in its former state.
    renderSaveButton();
}

void DictionaryEntrySheet::renderSaveButton()
{
    m_save->setEnabled(canSave());
    m_save->setOpacity(canSave() ? 1.0 : kDisabledOpacity);
}
