/*
 * Emits a handed event only while listening, and counts each attempt to start, refused ones
 * included.
 */
#include "Platform/FakeX11/FakeKeyEventSource.h"

bool FakeKeyEventSource::send(const KeyEvent& event)
{
    if (!isListening()) {
        return false;
    }
    Q_EMIT keyEvent(event);
    return true;
}

bool FakeKeyEventSource::startListening()
{
    ++m_startCount;
    return m_available;
}
