/*
 * Lays out a form with two text inputs and reports the result through two callbacks given by the
 * owner. Each text change re-evaluates canSave and repaints the save button's state. The button
 * and the Enter key in the name field both end in save, which checks again, hands over the trimmed
 * texts and then asks to be closed. Both callbacks must hold a function, as they are called
 * without a check.
 */
#include "Features/MyStyle/Commands/CommandEditorSheet.h"

#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSField.h"
#include "Shared/Styles/Controls/DSFormSheet.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/Controls/DSTextField.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr double kDescriptionMinHeight = 130;
constexpr double kDisabledOpacity = 0.4;
// The sheet's width less the form's side margins and the field's inset.
constexpr double kHintWidth = CommandEditorSheet::kWidth - 2 * 26 - 2;

} // namespace

CommandEditorSheet::CommandEditorSheet(const std::optional<CommandRecord>& command, SaveAction onSave,
                                       std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_onSave(std::move(onSave)), m_onClose(std::move(onClose))
{
    // Without a command both inputs start empty and show their example texts; with one they start
    // from its current values.
    m_name =
        new DSTextField(tr("Например: Оформить как список"), command ? command->display_name : QString());
    m_description = new DSTextArea(tr("Например: преврати текст в маркированный список, по пункту на мысль"),
                                   command ? command->description : QString(), kDescriptionMinHeight);
    auto* cancel = new DSButton(tr("Отмена"), DSSecondaryButtonStyle{});
    m_save = new DSButton(tr("Сохранить"), DSPrimaryButtonStyle{DSButtonSize::compact});

    const QString hint =
        tr("Объясните, что сделать с текстом, — по этому описанию AI поймёт, когда применять команду");
    auto* descriptionField = new DSField(tr("Описание для AI"), hint, m_description);
    // The hint takes two lines at the sheet's width: the field's label is told that width, so the
    // form is measured with both lines.
    for (DSLabel* label : descriptionField->findChildren<DSLabel*>()) {
        // The hint's label is made inside the field, so it is found by its text. The wrapping
        // width is 560 - 2 * 26 - 2 = 506.
        if (label->text() == hint) {
            label->setWrapping(true, kHintWidth);
        }
    }
    auto* form = new DSFormSheet(command ? tr("Изменить команду") : tr("Новая команда"),
                                 {new DSField(tr("Название"), std::nullopt, m_name), descriptionField},
                                 {cancel, m_save}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    connect(form, &DSFormSheet::closeRequested, this, [this] { m_onClose(); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_onClose(); });
    connect(m_save, &QAbstractButton::clicked, this, &CommandEditorSheet::save);
    connect(m_name->editor(), &QLineEdit::returnPressed, this, &CommandEditorSheet::save);
    connect(m_name, &DSTextField::textChanged, this, &CommandEditorSheet::renderSaveButton);
    connect(m_description, &DSTextArea::textChanged, this, &CommandEditorSheet::renderSaveButton);
    // Sets the starting state, since the connections above react only to later changes: a new
    // command begins with the button disabled and dimmed.
    renderSaveButton();
}

QSize CommandEditorSheet::sizeHint() const
{
    // The height follows from the fixed width through the layout, so wrapped lines count towards
    // it.
    return QSize(kWidth, heightForWidth(kWidth));
}

bool CommandEditorSheet::canSave() const
{
    return !m_name->text().trimmed().isEmpty() && !m_description->text().trimmed().isEmpty();
}

void CommandEditorSheet::save()
{
    // Enter in the name field arrives here without passing through the button, so a disabled
    // button alone would not stop an incomplete command.
    if (!canSave()) {
        return;
    }
    // The texts are read and handed over before the close callback, after which the fields are not
    // used again.
    m_onSave(m_name->text().trimmed(), m_description->text().trimmed());
    m_onClose();
}

void CommandEditorSheet::renderSaveButton()
{
    m_save->setEnabled(canSave());
    m_save->setOpacity(canSave() ? 1.0 : kDisabledOpacity);
}
