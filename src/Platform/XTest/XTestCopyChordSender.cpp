#include "Platform/XTest/XTestCopyChordSender.h"

#include "Platform/TerminalWindowClass.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcXTestCopy, "kestro.CopyChord", QtInfoMsg)

bool XTestCopyChordSender::isSyntheticInputAvailable() const
{
    return m_keyboard.isAvailable();
}

void XTestCopyChordSender::sendCopyChord()
{
    if (!m_keyboard.isAvailable()) {
        qCWarning(lcXTestCopy, "XTestCopyChordSender: no X11 display with XTEST");
        return;
    }
    if (TerminalWindowClass::matches(m_keyboard.focusedWindowClass())) {
        qCInfo(lcXTestCopy, "XTestCopyChordSender: a terminal has the focus, no copy shortcut sent");
        return;
    }
    m_keyboard.releaseHeldModifiers();
    m_keyboard.tapControlChord('c', false);
}
