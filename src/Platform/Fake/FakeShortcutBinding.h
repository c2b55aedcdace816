#pragma once

#include "Platform/ShortcutBinding.h"

// A binding whose state a test sets; bind() is counted and answers nothing by itself.
class FakeShortcutBinding : public ShortcutBinding
{
    Q_OBJECT

public:
    using ShortcutBinding::ShortcutBinding;

    State state() const override { return m_state; }
    QString trigger() const override { return m_trigger; }
    void bind() override { ++m_bindCalls; }

    void setState(State state, const QString& trigger = {})
    {
        m_trigger = trigger;
        if (state == m_state) {
            return;
        }
        m_state = state;
        Q_EMIT stateChanged(state);
    }
    int bindCalls() const { return m_bindCalls; }

private:
    State m_state = State::Unbound;
    QString m_trigger;
    int m_bindCalls = 0;
};
