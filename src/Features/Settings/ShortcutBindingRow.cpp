/*
 * Puts a state label and a bind button into one form row and keeps both in step with the binding.
 * A click just calls bind(); the row changes when the binding emits stateChanged and showState()
 * reads its state again.
 */
#include "Features/Settings/ShortcutBindingRow.h"

#include "Platform/ShortcutBinding.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ShortcutBindingRow::ShortcutBindingRow(ShortcutBinding& binding, QWidget* parent)
    : QWidget(parent), m_binding(binding),
      m_state(new DSLabel(QString(), DSTextStyle::hint, DSColors::dsSecondary())),
      m_bind(new DSButton(tr("Назначить"), DSTextButtonStyle{DSColors::dsText()}))
{
    auto* control = new QWidget;
    auto* controls = new QHBoxLayout(control);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    controls->addWidget(m_state, 0, Qt::AlignVCenter);
    controls->addWidget(m_bind, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new DSFormRow(tr("Клавиша в рабочем столе"),
                      tr("Рабочий стол сам сообщает о нажатиях и спрашивает разрешения один раз"), control));
    connect(m_bind, &DSButton::clicked, this, [this] { m_binding.bind(); });
    connect(&m_binding, &ShortcutBinding::stateChanged, this, &ShortcutBindingRow::showState);
    // Shows the state the binding already has, since stateChanged reports later ones.
    showState();
}

void ShortcutBindingRow::showState()
{
    const ShortcutBinding::State state = m_binding.state();
    // The button is offered where a request can be made or repeated. It is hidden while one is
    // pending, once the key is bound and when the desktop is unavailable.
    m_bind->setVisible(state == ShortcutBinding::State::Unbound || state == ShortcutBinding::State::Refused ||
                       state == ShortcutBinding::State::Unanswered);
    // There is no default: a state added to the enum without a case here would leave the previous
    // text standing, with the button hidden.
    switch (state) {
    case ShortcutBinding::State::Unbound:
        m_state->setText(tr("Не назначена"));
        return;
    case ShortcutBinding::State::Binding:
        m_state->setText(tr("Назначается…"));
        return;
    case ShortcutBinding::State::Bound: {
        const QString trigger = m_binding.trigger();
        // A trigger of "F9" gives "Назначена: F9"; an empty one leaves out the colon and the name.
        m_state->setText(trigger.isEmpty() ? tr("Назначена") : tr("Назначена: %1").arg(trigger));
        return;
    }
    case ShortcutBinding::State::Refused:
        m_state->setText(tr("Рабочий стол отказал"));
        return;
    case ShortcutBinding::State::Unavailable:
        m_state->setText(tr("Рабочий стол не отвечает"));
        return;
    case ShortcutBinding::State::Unanswered:
        m_state->setText(tr("Рабочий стол не ответил, спрошу ещё раз позже"));
        return;
    }
}
