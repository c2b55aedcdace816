#pragma once

#include "Models/Commands/CommandRecord.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DSLabel;
class QVBoxLayout;
class VoiceCommandsViewModel;

// The commands tab of the "Мой стиль" screen: the view model's error with "Повторить" above the
// loading row, the empty state or one row per command. Switching and deleting go to the view
// model; editing is reported to the caller.
class CommandsTabView : public QWidget
{
    Q_OBJECT

public:
    using EditAction = std::function<void(const CommandRecord&)>;

    CommandsTabView(VoiceCommandsViewModel& commands, EditAction onEdit, QWidget* parent = nullptr);

    // Which state shows: "loading", "empty" or "list".
    QString state() const { return m_state; }
    bool isWarningShown() const;
    // The entrance delay of the row at this position, in seconds.
    static double rowDelay(int index);

private:
    QWidget* buildWarning();
    void renderWarning();
    void render();

    QPointer<VoiceCommandsViewModel> m_commands;
    EditAction m_onEdit;
    QWidget* m_warning;
    DSLabel* m_warningText;
    QVBoxLayout* m_body;
    QString m_state;
    bool m_entered = false;
};
