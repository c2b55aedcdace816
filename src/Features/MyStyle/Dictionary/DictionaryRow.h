#pragma once

#include "Services/Dictionary/DictionaryEntry.h"

#include <QWidget>

#include <functional>

class DSHoverReveal;
class DSHoverTracker;
class DSIconButton;
class DSSwitch;
class ElidedTextLabel;

// One entry of the dictionary table: the heard phrase, an arrow and the replacement, the kind's
// tag, edit and delete buttons shown under the pointer, and the switch. The row changes nothing
// itself: it reports the user's intent and shows the entry it is given.
class DictionaryRow : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int kTypeWidth = 130;
    static constexpr int kToggleWidth = 104;
    static constexpr int kGap = 16;

    DictionaryRow(const DictionaryEntry& entry, Action onEdit, Action onDelete, Action onToggle,
                  QWidget* parent = nullptr);

    DictionaryEntry entry() const { return m_entry; }
    DSIconButton* editButton() const { return m_edit; }
    DSIconButton* deleteButton() const { return m_delete; }
    DSSwitch* toggle() const { return m_switch; }

    // "термин" or "сниппет".
    static QString kindTitle(DictionaryEntry::Kind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DictionaryEntry m_entry;
    ElidedTextLabel* m_heard;
    ElidedTextLabel* m_replacement;
    DSIconButton* m_edit;
    DSIconButton* m_delete;
    DSSwitch* m_switch;
    DSHoverTracker* m_hover;
    DSHoverReveal* m_reveal;
};
