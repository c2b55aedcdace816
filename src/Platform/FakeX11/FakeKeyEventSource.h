#pragma once

#include "Platform/KeyEventSource.h"

// Delivers the events a test hands it, synchronously, while someone listens.
class FakeKeyEventSource : public KeyEventSource
{
    Q_OBJECT

public:
    using KeyEventSource::KeyEventSource;

    void setAvailable(bool available) { m_available = available; }
    // What heldModifiers() answers: none (cannot tell) until set.
    void setHeldModifiers(std::optional<quint32> held) { m_held = held; }
    std::optional<quint32> heldModifiers() const override { return m_held; }
    int startCount() const { return m_startCount; }

    // Emits the event when listening and returns whether it was delivered.
    bool send(const KeyEvent& event);

protected:
    bool startListening() override;
    void stopListening() override {}

private:
    bool m_available = true;
    int m_startCount = 0;
    std::optional<quint32> m_held;
};
