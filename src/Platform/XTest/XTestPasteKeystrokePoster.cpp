/*
 * Turns a paste request into one chord: the focused window's class decides whether Shift joins it,
 * held modifiers are released, then V is tapped. Without XTEST it logs a warning and sends
 * nothing.
 */
#include "Platform/XTest/XTestPasteKeystrokePoster.h"

#include "Platform/TerminalWindowClass.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcXTestPaste, "kestro.Paste", QtInfoMsg)

bool XTestPasteKeystrokePoster::isSyntheticInputAvailable()
{
    return m_keyboard.isAvailable();
}

void XTestPasteKeystrokePoster::postPaste()
{
    if (!m_keyboard.isAvailable()) {
        qCWarning(lcXTestPaste, "XTestPasteKeystrokePoster: no X11 display with XTEST");
        return;
    }
    const bool withShift = TerminalWindowClass::matches(m_keyboard.focusedWindowClass());
    m_keyboard.releaseHeldModifiers();
    m_keyboard.tapControlChord('v', withShift);
}

QStringList XTestPasteKeystrokePoster::focusedWindowClass()
{
    return m_keyboard.focusedWindowClass();
}
