#pragma once

#include "Platform/PasteKeystrokePoster.h"

#include <QStringList>

struct _XDisplay;

// Ctrl+V (Ctrl+Shift+V for terminal emulators) through XTEST on its own X connection. Modifier
// keys the user still holds (a push-to-talk modifier, say) are released first, or the chord
// would arrive as a different one. Reaches X11 clients only: under Wayland, just XWayland ones.
class XTestPasteKeystrokePoster : public PasteKeystrokePoster
{
public:
    XTestPasteKeystrokePoster();
    ~XTestPasteKeystrokePoster() override;

    XTestPasteKeystrokePoster(const XTestPasteKeystrokePoster&) = delete;
    XTestPasteKeystrokePoster& operator=(const XTestPasteKeystrokePoster&) = delete;

    bool isSyntheticInputAvailable() override;
    void postPaste() override;

    // WM_CLASS of the window that has the keyboard focus (its own or its nearest ancestor's).
    QStringList focusedWindowClass();

private:
    void releaseHeldModifiers();
    void tapChord(bool withShift);

    _XDisplay* m_display = nullptr;
    bool m_hasXTest = false;
};
