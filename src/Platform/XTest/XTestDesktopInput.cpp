#include "Platform/XTest/XTestDesktopInput.h"

#include "Platform/NativeKeyCode.h"
#include "Platform/SyntheticKeyLedger.h"
#include "Platform/X11/X11ErrorTrap.h"
#include "Platform/X11/X11Property.h"
#include "Platform/X11/X11PropertyBatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace {

constexpr KeySym kModifierKeys[] = {XK_Shift_L, XK_Shift_R, XK_Control_L,        XK_Control_R,  XK_Alt_L,
                                    XK_Alt_R,   XK_Meta_L,  XK_Meta_R,           XK_Super_L,    XK_Super_R,
                                    XK_Hyper_L, XK_Hyper_R, XK_ISO_Level3_Shift, XK_Mode_switch};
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

// The process of the client that made the window, as the X server knows it from the client's
// local connection (X-Resource 1.2); 0 when the server has no such extension or cannot tell.
qint64 clientProcess(Display* display, ::Window window)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XResQueryExtension(display, &eventBase, &errorBase)) {
        return 0;
    }
    XResClientIdSpec asked{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &asked, &count, &values) != Success) {
        return 0;
    }
    qint64 pid = 0;
    for (long i = 0; i < count && pid <= 0; ++i) {
        pid = XResGetClientPid(&values[i]);
    }
    XResClientIdsDestroy(count, values);
    return std::max<qint64>(pid, 0);
}

} // namespace

XTestDesktopInput::XTestDesktopInput(SyntheticKeyLedger* ledger)
    : m_ledger(ledger),
      m_textKeys(m_connection, [this](unsigned int code, bool pressed) { key(code, pressed); })
{}

XTestDesktopInput::~XTestDesktopInput() = default;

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

qsizetype XTestDesktopInput::mapKeys(QStringView text)
{
    return m_textKeys.map(text);
}

void XTestDesktopInput::typeMapped()
{
    if (!isAvailable()) {
        return;
    }
    releaseHeldModifiers();
    m_textKeys.type();
}

void XTestDesktopInput::unmapKeys()
{
    m_textKeys.endStep();
}

std::chrono::milliseconds XTestDesktopInput::mappingSettle() const
{
    return m_textKeys.settle();
}

bool XTestDesktopInput::keysFreeLater() const
{
    return m_textKeys.freeLater();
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
        int types;
    };
    X11PropertyBatch batch(display);
    std::vector<Reads> reads;
    for (const unsigned long id : frontToBack()) {
        reads.push_back({id, batch.add(id, atom("_NET_WM_PID"), XA_CARDINAL, 1),
                         batch.add(id, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 1024),
                         batch.add(id, XA_WM_CLASS, XA_STRING, 1024),
                         batch.add(id, atom("_NET_WM_STATE"), XA_ATOM, 64),
                         batch.add(id, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 16)});
    }
    for (const Reads& read : reads) {
        Window window;
        window.id = read.id;
        const auto pid = batch.take(read.pid).cardinals();
        window.processId = pid.empty() ? clientProcess(display, read.id) : qint64(pid.front());
        window.title = batch.take(read.title).utf8();
        if (window.title.isEmpty()) {
            window.title = legacyTitle(display, read.id);
        }
        const QStringList names = batch.take(read.names).localStrings();
        window.appName = names.size() < 2 ? QString() : names.at(1);
        const auto states = batch.take(read.states).cardinals();
        window.minimized = std::find(states.begin(), states.end(), hidden) != states.end();
        window.desktopPart = isDesktopPart(batch.take(read.types).cardinals());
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
    Display* display = m_connection.display();
    if (!display) {
        return 0;
    }
    const auto active =
        X11Property::read(display, DefaultRootWindow(display), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 1)
            .cardinals();
    if (active.empty() || active.front() == 0) {
        return 0;
    }
    const ::Window window = active.front();
    if (isDesktopPart(
            X11Property::read(display, window, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 16).cardinals())) {
        return 0;
    }
    const auto pid = X11Property::read(display, window, atom("_NET_WM_PID"), XA_CARDINAL, 1).cardinals();
    return pid.empty() ? clientProcess(display, window) : qint64(pid.front());
}

bool XTestDesktopInput::isDesktopPart(const std::vector<unsigned long>& types)
{
    const unsigned long dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    const unsigned long desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    return std::any_of(types.begin(), types.end(),
                       [&](unsigned long type) { return type == dock || type == desktop; });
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
    return holding(focus, [&active](unsigned long window) { return window == active.front(); });
}

unsigned long XTestDesktopInput::topLevelOf(unsigned long window)
{
    Display* display = m_connection.display();
    if (!display || window == 0) {
        return 0;
    }
    const std::vector<unsigned long> clients =
        X11Property::read(display, DefaultRootWindow(display), atom("_NET_CLIENT_LIST"), XA_WINDOW, 4096)
            .cardinals();
    const X11ErrorTrap trap(display);
    const unsigned long holder = holding(window, [&clients](unsigned long candidate) {
        return std::find(clients.begin(), clients.end(), candidate) != clients.end();
    });
    XSync(display, False);
    return trap.failed() ? 0 : holder;
}

// The window itself or its nearest ancestor below the root that `wanted` takes; 0 when none does
// or the tree cannot be read (the window is gone).
unsigned long XTestDesktopInput::holding(unsigned long window,
                                         const std::function<bool(unsigned long)>& wanted)
{
    Display* display = m_connection.display();
    const ::Window root = DefaultRootWindow(display);
    ::Window current = window;
    while (current != 0 && current != PointerRoot && current != root) {
        if (wanted(current)) {
            return current;
        }
        ::Window parentRoot = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &parentRoot, &parent, &children, &count)) {
            return 0;
        }
        if (children) {
            XFree(children);
        }
        current = parent;
    }
    return 0;
}
