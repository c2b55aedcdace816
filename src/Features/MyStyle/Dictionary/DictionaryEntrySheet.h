#pragma once

#include "Services/Dictionary/DictionaryEntry.h"

#include <QWidget>

#include <functional>
#include <optional>

class DSButton;
class DSSegmented;
class DSTextField;
class QVBoxLayout;

// The form that adds a dictionary entry (none given) or edits one: its kind, the heard phrase and
// the text put in its place (one line for a term, several for a snippet). "Сохранить" is enabled
// while both texts hold more than blanks and hands them over trimmed; the sheet waits for nothing.
class DictionaryEntrySheet : public QWidget
{
    Q_OBJECT

public:
    using SaveAction =
        std::function<void(const QString& heard, const QString& replacement, DictionaryEntry::Kind kind)>;

    static constexpr int kWidth = 560;

    DictionaryEntrySheet(const std::optional<DictionaryEntry>& entry, SaveAction onSave,
                         std::function<void()> onClose, QWidget* parent = nullptr);

    DSSegmented* kindPicker() const { return m_kindPicker; }
    DSTextField* heardField() const { return m_heard; }
    DSButton* saveButton() const { return m_save; }
    DictionaryEntry::Kind kind() const { return m_kind; }
    QString replacement() const { return m_replacement; }
    void setKind(DictionaryEntry::Kind kind);
    void setReplacement(const QString& text);
    bool canSave() const;
    // As tall as the form is at its sheet's width, wrapped hints included.
    QSize sizeHint() const override;
    void save();

private:
    void buildReplacementField();
    void renderSaveButton();

    SaveAction m_onSave;
    std::function<void()> m_onClose;
    DictionaryEntry::Kind m_kind;
    QString m_replacement;
    DSSegmented* m_kindPicker;
    DSTextField* m_heard;
    QWidget* m_heardField;
    QWidget* m_replacementHolder;
    QVBoxLayout* m_replacementLayout;
    QWidget* m_replacementField = nullptr;
    DSButton* m_save;
};
