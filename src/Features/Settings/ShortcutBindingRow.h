#pragma once

#include <QWidget>

class DSButton;
class DSLabel;
class ShortcutBinding;

// The general tab's row of the desktop's own binding of the push-to-talk key, where the desktop
// binds global keys itself (a Wayland desktop's shortcuts): what the desktop holds, and
// "Назначить", which shows the desktop's dialog while the key is not bound. The binding outlives it.
class ShortcutBindingRow : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutBindingRow(ShortcutBinding& binding, QWidget* parent = nullptr);

    DSLabel* stateLabel() const { return m_state; }
    DSButton* bindButton() const { return m_bind; }

private:
    void showState();

    ShortcutBinding& m_binding;
    DSLabel* m_state;
    DSButton* m_bind;
};
