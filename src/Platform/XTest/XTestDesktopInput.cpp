#include "Platform/XTest/XTestDesktopInput.h"

#include "Platform/NativeKeyCode.h"
#include "Platform/SyntheticKeyLedger.h"
#include "Platform/X11/X11Property.h"
#include "Platform/X11/X11PropertyBatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QHash>

#include <algorithm>

namespace {

constexpr KeySym kModifierKeys[] = {XK_Shift_L, XK_Shift_R, XK_Control_L,        XK_Control_R,  XK_Alt_L,
                                    XK_Alt_R,   XK_Meta_L,  XK_Meta_R,           XK_Super_L,    XK_Super_R,
                                    XK_Hyper_L, XK_Hyper_R, XK_ISO_Level3_Shift, XK_Mode_switch};
// The time a toolkit needs to read a changed key mapping before the keys that use it arrive.
constexpr auto kMappingSettle = std::chrono::milliseconds(40);

unsigned long keysymOf(uint codePoint)
{
    if (codePoint == '\n') {
        return XK_Return;
    }
    if (codePoint == '\t') {
        return XK_Tab;
    }
    if (codePoint >= 0x20 && codePoint < 0x7f) {
        return codePoint;
    }
    return 0x1000000 + codePoint;
}
constexpr long kSourcePager = 2;

bool isDown(const char keymap[32], KeyCode code)
{
    return code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
}

// The ICCCM title (WM_NAME), for clients that set no _NET_WM_NAME (xterm, older toolkits).
QString legacyTitle(Display* display, ::Window window)
{
    XTextProperty property{};
    if (!XGetWMName(display, window, &property) || !property.value) {
        return {};
    }
    char** list = nullptr;
    int count = 0;
    QString title;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list && count > 0) {
        title = QString::fromUtf8(list[0]);
    }
    if (list) {
        XFreeStringList(list);
    }
    XFree(property.value);
    return title;
}

} // namespace

XTestDesktopInput::XTestDesktopInput(SyntheticKeyLedger* ledger) : m_ledger(ledger) {}

XTestDesktopInput::~XTestDesktopInput()
{
    // A typing that was cut short leaves no key mapped to a character.
    unmapKeys();
}

bool XTestDesktopInput::isAvailable() const
{
    return m_connection.hasXTest();
}

void XTestDesktopInput::movePointer(QPoint position)
{
    if (!isAvailable()) {
        return;
    }
    XTestFakeMotionEvent(m_connection.display(), -1, position.x(), position.y(), CurrentTime);
    XSync(m_connection.display(), False);
}

void XTestDesktopInput::button(Button button, bool pressed)
{
    if (!isAvailable()) {
        return;
    }
    XTestFakeButtonEvent(m_connection.display(), unsigned(button), pressed ? True : False, CurrentTime);
    XSync(m_connection.display(), False);
}

void XTestDesktopInput::wheel(int dy, int dx)
{
    if (!isAvailable()) {
        return;
    }
    const auto clicks = [this](int count, unsigned int forward, unsigned int backward) {
        const unsigned int button = count > 0 ? forward : backward;
        for (int i = 0; i < std::min(std::abs(count), 100); ++i) {
            XTestFakeButtonEvent(m_connection.display(), button, True, CurrentTime);
            XTestFakeButtonEvent(m_connection.display(), button, False, CurrentTime);
        }
    };
    clicks(dy, 5, 4);
    clicks(dx, 7, 6);
    XSync(m_connection.display(), False);
}

void XTestDesktopInput::key(unsigned int code, bool pressed)
{
    if (code < NativeKeyCode::kXkbOffset) {
        return;
    }
    if (m_ledger) {
        m_ledger->record(quint16(code - NativeKeyCode::kXkbOffset), pressed);
    }
    XTestFakeKeyEvent(m_connection.display(), code, pressed ? True : False, CurrentTime);
}

void XTestDesktopInput::releaseHeldModifiers()
{
    char keymap[32] = {};
    XQueryKeymap(m_connection.display(), keymap);
    for (KeySym sym : kModifierKeys) {
        const KeyCode code = XKeysymToKeycode(m_connection.display(), sym);
        if (isDown(keymap, code)) {
            key(code, false);
        }
    }
}

bool XTestDesktopInput::pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym)
{
    if (!isAvailable()) {
        return false;
    }
    QList<KeyCode> held;
    for (unsigned long modifier : modifiers) {
        const KeyCode code = XKeysymToKeycode(m_connection.display(), modifier);
        if (code == 0) {
            return false;
        }
        held.append(code);
    }
    const KeyCode main = XKeysymToKeycode(m_connection.display(), keysym);
    if (main == 0) {
        return false;
    }
    releaseHeldModifiers();
    for (KeyCode code : held) {
        key(code, true);
    }
    key(main, true);
    key(main, false);
    for (auto it = held.crbegin(); it != held.crend(); ++it) {
        key(*it, false);
    }
    XSync(m_connection.display(), False);
    return true;
}

QList<unsigned int> XTestDesktopInput::spareKeyCodes()
{
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(m_connection.display(), &minCode, &maxCode);
    int perCode = 0;
    KeySym* map =
        XGetKeyboardMapping(m_connection.display(), KeyCode(minCode), maxCode - minCode + 1, &perCode);
    QList<unsigned int> spares;
    for (int code = maxCode; code >= minCode && map && spares.size() < kChunk; --code) {
        const KeySym* syms = map + (code - minCode) * perCode;
        if (std::all_of(syms, syms + perCode, [](KeySym sym) { return sym == NoSymbol; })) {
            spares.append(unsigned(code));
        }
    }
    if (map) {
        XFree(map);
    }
    return spares;
}

void XTestDesktopInput::remap(unsigned int code, unsigned long keysym)
{
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_connection.display(), int(code), 2, both, 1);
}

qsizetype XTestDesktopInput::mapKeys(QStringView text)
{
    unmapKeys();
    if (!isAvailable()) {
        return 0;
    }
    const QList<unsigned int> spares = spareKeyCodes();
    QHash<uint, unsigned int> keyOf;
    qsizetype taken = 0;
    while (taken < text.size()) {
        const bool pair = text.at(taken).isHighSurrogate() && taken + 1 < text.size() &&
                          text.at(taken + 1).isLowSurrogate();
        const uint codePoint =
            pair ? QChar::surrogateToUcs4(text.at(taken), text.at(taken + 1)) : text.at(taken).unicode();
        if (!keyOf.contains(codePoint)) {
            if (keyOf.size() == spares.size()) {
                break;
            }
            const unsigned int code = spares[keyOf.size()];
            keyOf.insert(codePoint, code);
            remap(code, keysymOf(codePoint));
            m_changedKeys.append(code);
        }
        m_mappedKeys.append(keyOf.value(codePoint));
        taken += pair ? 2 : 1;
    }
    XSync(m_connection.display(), False);
    return taken;
}

void XTestDesktopInput::typeMapped()
{
    if (!isAvailable() || m_mappedKeys.isEmpty()) {
        return;
    }
    releaseHeldModifiers();
    for (unsigned int code : std::as_const(m_mappedKeys)) {
        key(code, true);
        key(code, false);
    }
    XSync(m_connection.display(), False);
}

void XTestDesktopInput::unmapKeys()
{
    m_mappedKeys.clear();
    // Asked in this order so that an input that never typed opens no connection here.
    if (m_changedKeys.isEmpty() || !isAvailable()) {
        m_changedKeys.clear();
        return;
    }
    for (unsigned int code : std::as_const(m_changedKeys)) {
        remap(code, NoSymbol);
    }
    m_changedKeys.clear();
    XSync(m_connection.display(), False);
}

std::chrono::milliseconds XTestDesktopInput::mappingSettle() const
{
    return kMappingSettle;
}

unsigned long XTestDesktopInput::atom(const char* name)
{
    return XInternAtom(m_connection.display(), name, False);
}

QList<DesktopInput::Window> XTestDesktopInput::windows()
{
    QList<Window> result;
    Display* display = m_connection.display();
    if (!display) {
        return result;
    }
    const Atom hidden = atom("_NET_WM_STATE_HIDDEN");
    // Each window's four properties are asked for at once, all windows' before the first answer:
    // one wait for the server instead of four a window.
    struct Reads
    {
        unsigned long id;
        int pid;
        int title;
        int names;
        int states;
    };
    X11PropertyBatch batch(display);
    std::vector<Reads> reads;
    for (const unsigned long id : frontToBack()) {
        reads.push_back({id, batch.add(id, atom("_NET_WM_PID"), XA_CARDINAL, 1),
                         batch.add(id, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 1024),
                         batch.add(id, XA_WM_CLASS, XA_STRING, 1024),
                         batch.add(id, atom("_NET_WM_STATE"), XA_ATOM, 64)});
    }
    for (const Reads& read : reads) {
        Window window;
        window.id = read.id;
        const auto pid = batch.take(read.pid).cardinals();
        window.processId = pid.empty() ? 0 : qint64(pid.front());
        window.title = batch.take(read.title).utf8();
        if (window.title.isEmpty()) {
            window.title = legacyTitle(display, read.id);
        }
        const QStringList names = batch.take(read.names).localStrings();
        window.appName = names.size() < 2 ? QString() : names.at(1);
        const auto states = batch.take(read.states).cardinals();
        window.minimized = std::find(states.begin(), states.end(), hidden) != states.end();
        result.append(window);
    }
    return result;
}

// The managed windows, the frontmost first: the stacking order where the window manager publishes
// it, else its client list (in the order the windows were mapped, the newest taken as the nearest)
// with the active window in front.
std::vector<unsigned long> XTestDesktopInput::frontToBack()
{
    const ::Window root = DefaultRootWindow(m_connection.display());
    std::vector<unsigned long> windows =
        X11Property::read(m_connection.display(), root, atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW, 4096)
            .cardinals();
    const bool stacked = !windows.empty();
    if (!stacked) {
        windows = X11Property::read(m_connection.display(), root, atom("_NET_CLIENT_LIST"), XA_WINDOW, 4096)
                      .cardinals();
    }
    std::reverse(windows.begin(), windows.end());
    if (stacked) {
        return windows;
    }
    const auto active =
        X11Property::read(m_connection.display(), root, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 1).cardinals();
    if (!active.empty()) {
        const auto found = std::find(windows.begin(), windows.end(), active.front());
        if (found != windows.end()) {
            std::rotate(windows.begin(), found, found + 1);
        }
    }
    return windows;
}

qint64 XTestDesktopInput::activeProcess()
{
    if (!m_connection.display()) {
        return 0;
    }
    const auto active = X11Property::read(m_connection.display(), DefaultRootWindow(m_connection.display()),
                                          atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 1)
                            .cardinals();
    if (active.empty() || active.front() == 0) {
        return 0;
    }
    const auto pid =
        X11Property::read(m_connection.display(), active.front(), atom("_NET_WM_PID"), XA_CARDINAL, 1)
            .cardinals();
    return pid.empty() ? 0 : qint64(pid.front());
}

void XTestDesktopInput::sendWindowMessage(unsigned long window, const char* type, const long (&data)[5])
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) {
        event.xclient.data.l[i] = data[i];
    }
    XSendEvent(m_connection.display(), DefaultRootWindow(m_connection.display()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_connection.display(), False);
}

void XTestDesktopInput::activate(unsigned long window)
{
    if (!m_connection.display()) {
        return;
    }
    XMapRaised(m_connection.display(), window);
    sendWindowMessage(window, "_NET_ACTIVE_WINDOW", {kSourcePager, CurrentTime, 0, 0, 0});
}

void XTestDesktopInput::close(unsigned long window)
{
    if (!m_connection.display()) {
        return;
    }
    sendWindowMessage(window, "_NET_CLOSE_WINDOW", {CurrentTime, kSourcePager, 0, 0, 0});
}

// The active window only once it holds the keyboard focus: a window manager names the window it
// activates before the focus has moved (GNOME Shell asks the window to take the focus and names
// it at once), and keys sent in between still reach the window that had it.
unsigned long XTestDesktopInput::activeWindow()
{
    Display* display = m_connection.display();
    if (!display) {
        return 0;
    }
    const ::Window root = DefaultRootWindow(display);
    const auto active =
        X11Property::read(display, root, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 1).cardinals();
    if (active.empty() || active.front() == 0) {
        return 0;
    }
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus is on the window or on a window inside it.
    while (focus != 0 && focus != PointerRoot && focus != root) {
        if (focus == active.front()) {
            return focus;
        }
        ::Window parentRoot = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &parentRoot, &parent, &children, &count)) {
            return 0;
        }
        if (children) {
            XFree(children);
        }
        focus = parent;
    }
    return 0;
}
