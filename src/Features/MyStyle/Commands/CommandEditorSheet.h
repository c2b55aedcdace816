#pragma once

#include "Models/Commands/CommandRecord.h"

#include <QWidget>

#include <functional>
#include <optional>

class DSButton;
class DSTextArea;
class DSTextField;

// The form that creates a voice command (no command given) or edits one: its name and the
// description the AI reads. "Сохранить" is enabled while both texts hold more than blanks and
// hands them over trimmed; the sheet waits for nothing and closes.
class CommandEditorSheet : public QWidget
{
    Q_OBJECT

public:
    using SaveAction = std::function<void(const QString& displayName, const QString& description)>;

    static constexpr int kWidth = 560;

    CommandEditorSheet(const std::optional<CommandRecord>& command, SaveAction onSave,
                       std::function<void()> onClose, QWidget* parent = nullptr);

    DSTextField* nameField() const { return m_name; }
    DSTextArea* descriptionField() const { return m_description; }
    DSButton* saveButton() const { return m_save; }
    bool canSave() const;
    // As tall as the form is at its sheet's width, wrapped hints included.
    QSize sizeHint() const override;
    void save();

private:
    void renderSaveButton();

    SaveAction m_onSave;
    std::function<void()> m_onClose;
    DSTextField* m_name;
    DSTextArea* m_description;
    DSButton* m_save;
};
