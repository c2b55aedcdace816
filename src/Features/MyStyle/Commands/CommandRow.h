#pragma once

#include "Models/Commands/CommandRecord.h"

#include <QWidget>

#include <functional>

class DSHoverReveal;
class DSHoverTracker;
class DSIconButton;
class DSLabel;
class DSSurfaceFrame;
class DSSwitch;
class ElidedTextLabel;

// One voice command in the commands tab: the activity rail, the category symbol, the name over
// the upper-case category and the description, edit and delete buttons shown under the pointer,
// and the switch. The row changes nothing itself: it reports the user's intent and shows the
// record it is given.
class CommandRow : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    CommandRow(const CommandRecord& command, Action onEdit, Action onDelete, Action onToggle,
               QWidget* parent = nullptr);

    void setCommand(const CommandRecord& command);
    CommandRecord command() const { return m_command; }

    DSIconButton* editButton() const { return m_edit; }
    DSIconButton* deleteButton() const { return m_delete; }
    DSSwitch* toggle() const { return m_switch; }
    DSLabel* captionLabel() const { return m_category; }

private:
    void render();

    CommandRecord m_command;
    DSSurfaceFrame* m_surface;
    QWidget* m_rail;
    QWidget* m_symbol;
    ElidedTextLabel* m_title;
    DSLabel* m_category;
    ElidedTextLabel* m_description;
    DSIconButton* m_edit;
    DSIconButton* m_delete;
    DSSwitch* m_switch;
    DSHoverTracker* m_hover;
    DSHoverReveal* m_reveal;
};
