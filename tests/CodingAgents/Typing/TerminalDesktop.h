#pragma once

#include "Platform/DesktopInput.h"
#include "Platform/PasteKeystrokePoster.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

// What the terminal tests do on the desktop as its user would.

// The paste chord, and then what happens on the desktop next (the user clicks elsewhere, the
// agent's window closes).
class PasteAndThen : public PasteKeystrokePoster
{
public:
    explicit PasteAndThen(PasteKeystrokePoster& paste) : m_paste(paste) {}

    std::function<void()> then;

    bool isSyntheticInputAvailable() override { return m_paste.isSyntheticInputAvailable(); }
    void postPaste() override
    {
        m_paste.postPaste();
        if (then) {
            then();
        }
    }
    HeldModifiers heldModifiers() override { return m_paste.heldModifiers(); }

private:
    PasteKeystrokePoster& m_paste;
};

// As a taskbar asks it, until the window holds the keyboard focus; asked again now and then, as a
// user clicks again, since a window manager busy mapping the window may drop a request.
inline bool bringForward(DesktopInput& desktop, unsigned long window, int ceilingMs)
{
    QElapsedTimer asked;
    return QTest::qWaitFor(
        [&] {
            if (!asked.isValid() || asked.hasExpired(2000)) {
                desktop.activate(window);
                asked.start();
            }
            return desktop.activeWindow() == window;
        },
        ceilingMs);
}
