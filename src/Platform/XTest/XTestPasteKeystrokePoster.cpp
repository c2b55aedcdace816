#include "Platform/XTest/XTestPasteKeystrokePoster.h"

#include "Platform/PasteChord.h"

#include <QLoggingCategory>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

Q_LOGGING_CATEGORY(lcXTestPaste, "kestro.Paste", QtInfoMsg)

namespace {

constexpr KeySym kModifierKeys[] = {XK_Shift_L, XK_Shift_R, XK_Control_L,        XK_Control_R,  XK_Alt_L,
                                    XK_Alt_R,   XK_Meta_L,  XK_Meta_R,           XK_Super_L,    XK_Super_R,
                                    XK_Hyper_L, XK_Hyper_R, XK_ISO_Level3_Shift, XK_Mode_switch};

bool isDown(const char keymap[32], KeyCode code)
{
    return code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
}

QStringList classOf(Display* display, Window window)
{
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        return {};
    }
    QStringList names{QString::fromLocal8Bit(hint.res_name), QString::fromLocal8Bit(hint.res_class)};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

} // namespace

XTestPasteKeystrokePoster::XTestPasteKeystrokePoster() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display) {
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_hasXTest = XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor) != 0;
}

XTestPasteKeystrokePoster::~XTestPasteKeystrokePoster()
{
    if (m_display) {
        XCloseDisplay(m_display);
    }
}

bool XTestPasteKeystrokePoster::isSyntheticInputAvailable()
{
    return m_display && m_hasXTest;
}

void XTestPasteKeystrokePoster::postPaste()
{
    if (!isSyntheticInputAvailable()) {
        qCWarning(lcXTestPaste, "XTestPasteKeystrokePoster: no X11 display with XTEST");
        return;
    }
    const bool withShift = PasteChord::needsShift(focusedWindowClass());
    releaseHeldModifiers();
    tapChord(withShift);
    XSync(m_display, False);
}

QStringList XTestPasteKeystrokePoster::focusedWindowClass()
{
    if (!m_display) {
        return {};
    }
    Window window = 0;
    int revert = 0;
    XGetInputFocus(m_display, &window, &revert);
    while (window != 0 && window != PointerRoot) {
        const QStringList names = classOf(m_display, window);
        if (!names.isEmpty()) {
            return names;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count) == 0) {
            return {};
        }
        if (children) {
            XFree(children);
        }
        window = parent == root ? 0 : parent;
    }
    return {};
}

void XTestPasteKeystrokePoster::releaseHeldModifiers()
{
    char keymap[32] = {};
    XQueryKeymap(m_display, keymap);
    for (KeySym sym : kModifierKeys) {
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        if (isDown(keymap, code)) {
            XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        }
    }
}

void XTestPasteKeystrokePoster::tapChord(bool withShift)
{
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    const KeyCode v = XKeysymToKeycode(m_display, XK_v);
    XTestFakeKeyEvent(m_display, control, True, CurrentTime);
    if (withShift) {
        XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(m_display, v, True, CurrentTime);
    XTestFakeKeyEvent(m_display, v, False, CurrentTime);
    if (withShift) {
        XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    }
    XTestFakeKeyEvent(m_display, control, False, CurrentTime);
}
