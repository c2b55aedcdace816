#include "X11KeyEventSource.h"

#include "X11Queries.h"

#include "Platform/ModifierKeyMapping.h"
#include "Platform/NativeKeyCode.h"
#include "Platform/SyntheticKeyLedger.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#undef None
#undef Bool
#undef Status
#undef KeyPress
#undef KeyRelease

Q_LOGGING_CATEGORY(lcKeySource, "kestro.KeySource", QtInfoMsg)

namespace {

class HeldKeys
{
public:
    explicit HeldKeys(const QByteArray& keymap)
    {
        for (int x11Code = 0; x11Code < keymap.size() * 8; ++x11Code) {
            if ((keymap[x11Code / 8] >> (x11Code % 8)) & 1) {
                m_down.set(std::size_t(x11Code));
            }
        }
    }

    // Applies one raw event; returns the event as the users see it.
    KeyEvent apply(int x11Code, bool pressed, bool capsLock)
    {
        KeyEvent event;
        event.keyCode = quint16(x11Code - NativeKeyCode::kXkbOffset);
        event.pressed = pressed;
        event.heldModifiers = modifiers();
        event.capsLock = pressed && capsLock;
        const auto slot = std::size_t(x11Code);
        event.autoRepeat = pressed && m_down.test(slot);
        m_down.set(slot, pressed);
        return event;
    }

private:
    quint32 modifiers() const
    {
        quint32 flags = 0;
        for (std::size_t x11Code = 0; x11Code < m_down.size(); ++x11Code) {
            if (!m_down.test(x11Code) || x11Code < NativeKeyCode::kXkbOffset) {
                continue;
            }
            flags |=
                ModifierKeyMapping::modifierFlag(quint16(x11Code - NativeKeyCode::kXkbOffset)).value_or(0);
        }
        return flags;
    }

    std::bitset<256> m_down;
};

// Whether Caps Lock is engaged now, as the server's keyboard state has it.
bool capsLockEngaged(Display* display)
{
    XkbStateRec state;
    return XkbGetState(display, XkbUseCoreKbd, &state) == 0 && (state.locked_mods & LockMask) != 0;
}

bool isXTestDevice(Display* display, const XIDeviceInfo& device, Atom marker)
{
    if (marker != 0) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        const int status = XIGetProperty(display, device.deviceid, marker, 0, 1, False, AnyPropertyType,
                                         &type, &format, &items, &remaining, &data);
        const bool marked = status == 0 && items > 0 && format == 8 && data && data[0] != 0;
        if (data) {
            XFree(data);
        }
        if (marked) {
            return true;
        }
    }
    // Servers older than the property name the device after its master.
    const char* suffix = " XTEST keyboard";
    const std::size_t length = std::strlen(device.name);
    return length >= std::strlen(suffix) &&
           std::strcmp(device.name + length - std::strlen(suffix), suffix) == 0;
}

// The slave keyboards XTEST events come from (one per master keyboard).
std::vector<int> xTestKeyboards(Display* display)
{
    const Atom marker = XInternAtom(display, "XTEST Device", True);
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XISlaveKeyboard && isXTestDevice(display, devices[i], marker)) {
            ids.push_back(devices[i].deviceid);
        }
    }
    if (devices) {
        XIFreeDeviceInfo(devices);
    }
    return ids;
}

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

X11KeyEventSource::X11KeyEventSource(QByteArray displayName, SyntheticKeyLedger* ledger, QObject* parent)
    : KeyEventSource(parent), m_displayName(std::move(displayName)), m_ledger(ledger)
{
    qRegisterMetaType<KeyEvent>();
}

X11KeyEventSource::~X11KeyEventSource()
{
    if (m_thread.joinable()) {
        stopListening();
    }
}

bool X11KeyEventSource::startListening()
{
    Display* display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!display) {
        qCInfo(lcKeySource) << "No X display: keys cannot be observed";
        return false;
    }
    const std::optional<int> opcode = X11Queries::xInput2Opcode(display);
    if (!opcode) {
        qCInfo(lcKeySource) << "The X server has no XInput2: keys cannot be observed";
        XCloseDisplay(display);
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    unsigned char hierarchyBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(hierarchyBits, XI_HierarchyChanged);
    XIEventMask masks[] = {{XIAllMasterDevices, int(sizeof(bits)), bits},
                           {XIAllDevices, int(sizeof(hierarchyBits)), hierarchyBits}};
    XISelectEvents(display, DefaultRootWindow(display), masks, 2);
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    XSync(display, False);
    // Keys this application typed while nobody listened were handled by the server before the
    // selection above took effect: none of them will be delivered, so none may swallow a press.
    if (m_ledger) {
        m_ledger->forgetAll();
    }

    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        XCloseDisplay(display);
        return false;
    }
    m_thread =
        std::thread(&X11KeyEventSource::run, this, display, *opcode, QByteArray(keymap, sizeof(keymap)));
    return true;
}

void X11KeyEventSource::stopListening()
{
    if (!m_thread.joinable()) {
        return;
    }
    const quint64 one = 1;
    [[maybe_unused]] const auto written = write(m_wakeFd, &one, sizeof(one));
    m_thread.join();
    close(m_wakeFd);
    m_wakeFd = -1;
}

void X11KeyEventSource::run(void* opaqueDisplay, int xiOpcode, QByteArray initialKeys)
{
    auto* display = static_cast<Display*>(opaqueDisplay);
    HeldKeys held(initialKeys);
    std::vector<int> synthetic = xTestKeyboards(display);
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    while (true) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != xiOpcode ||
                !XGetEventData(display, cookie)) {
                continue;
            }
            if (cookie->evtype == XI_HierarchyChanged) {
                synthetic = xTestKeyboards(display);
            }
            if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
                const bool pressed = cookie->evtype == XI_RawKeyPress;
                if (isOwnSyntheticKey(contains(synthetic, raw->sourceid), raw->detail, pressed)) {
                    XFreeEventData(display, cookie);
                    continue;
                }
                const KeyEvent observed =
                    held.apply(raw->detail, pressed, pressed && capsLockEngaged(display));
                QMetaObject::invokeMethod(
                    this, [this, observed] { Q_EMIT keyEvent(observed); }, Qt::QueuedConnection);
            }
            XFreeEventData(display, cookie);
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            break;
        }
        if (fds[1].revents & POLLIN) {
            break;
        }
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            qCWarning(lcKeySource) << "The X connection closed: key observation ends";
            break;
        }
    }
    XCloseDisplay(display);
}

bool X11KeyEventSource::isOwnSyntheticKey(bool fromSyntheticDevice, int x11Code, bool pressed) const
{
    if (!m_ledger || !fromSyntheticDevice || x11Code < int(NativeKeyCode::kXkbOffset)) {
        return false;
    }
    return m_ledger->take(quint16(x11Code - int(NativeKeyCode::kXkbOffset)), pressed);
}
