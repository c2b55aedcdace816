#include "Platform/XTest/XTestTextKeys.h"

#include "Platform/X11/X11OnDemandConnection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// The time a toolkit may take to read a changed key mapping: it asks the server for the new one when
// it handles the notice, which may be after a later change.
constexpr auto kMappingSettle = std::chrono::milliseconds(40);
// How long after its last key a spare key keeps its character where the window typed into takes no
// pings: a toolkit turns a key into a character when it handles the key, with the mapping it holds
// then, and a busy one (a loaded machine, two cores) handled keys well over 40 ms late and wrote the
// key's next character. The spare keys are given back once the typing has paused this long.
constexpr auto kSpareKept = std::chrono::milliseconds(250);
// How often the answers of the window typed into are looked for while a spare key waits for one.
constexpr auto kAnswerPoll = std::chrono::milliseconds(10);
// A client that has not answered for this long is hung (window managers call an application not
// responding after a few seconds): its spare keys are given back or reused for others' sake, and
// the keys it has not handled yet may come out as other characters.
constexpr auto kUnanswered = std::chrono::seconds(30);

// The symbol of a character: its own where X has one (the server knows the case of those), else
// its Unicode symbol.
unsigned long keysymOf(char32_t codePoint)
{
    if (codePoint == U'\n') {
        return XK_Return;
    }
    if (codePoint == U'\t') {
        return XK_Tab;
    }
    const xkb_keysym_t sym = xkb_utf32_to_keysym(codePoint);
    return sym != XKB_KEY_NoSymbol ? sym : 0x1000000 + codePoint;
}

// Key codes with no symbol, the highest first.
QList<unsigned int> emptyKeyCodes(Display* display)
{
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    QList<unsigned int> codes;
    for (int code = maxCode; code >= minCode && map; --code) {
        const KeySym* syms = map + (code - minCode) * perCode;
        if (std::all_of(syms, syms + perCode, [](KeySym sym) { return sym == NoSymbol; })) {
            codes.append(unsigned(code));
        }
    }
    if (map) {
        XFree(map);
    }
    return codes;
}

// A value of m_xkbEventBase: the server has no XKB.
constexpr int kNoXkb = 1 << 16;

Bool isMappingNotice(Display*, XEvent* event, XPointer xkbEventBase)
{
    const int base = *reinterpret_cast<const int*>(xkbEventBase);
    return event->type == MappingNotify ||
           (event->type == base && reinterpret_cast<const XkbEvent*>(event)->any.xkb_type == XkbMapNotify);
}

// A notice of changed keys naming those of both notices.
XMappingEvent spanning(const std::optional<XMappingEvent>& earlier, const XMappingEvent& notice)
{
    if (!earlier) {
        return notice;
    }
    XMappingEvent both = notice;
    both.first_keycode = std::min(earlier->first_keycode, notice.first_keycode);
    both.count = std::max(earlier->first_keycode + earlier->count, notice.first_keycode + notice.count) -
                 both.first_keycode;
    return both;
}

} // namespace

XTestTextKeys::XTestTextKeys(const X11OnDemandConnection& connection, KeySender send)
    : m_connection(connection), m_send(std::move(send)), m_ping(connection)
{
    m_giveBack.setSingleShot(true);
    QObject::connect(&m_giveBack, &QTimer::timeout, &m_giveBack, [this] { giveBackOnceHandled(); });
}

XTestTextKeys::~XTestTextKeys()
{
    restore();
}

qsizetype XTestTextKeys::map(QStringView text)
{
    m_giveBack.stop();
    m_plan.clear();
    m_plannedSpares.clear();
    m_settle = std::chrono::milliseconds(0);
    m_freeLater = false;
    if (!m_connection.hasXTest()) {
        return 0;
    }
    Display* display = m_connection.display();
    if (!m_typing) {
        m_typing = true;
        m_spares.clear();
        for (const unsigned int code : emptyKeyCodes(display)) {
            m_spares.append({code, 0, {}});
        }
        m_shift = XKeysymToKeycode(display, XK_Shift_L);
        m_layout.reset();
        askForMappingNotices();
    }
    readLayout();
    QList<unsigned int> changed;
    qsizetype taken = 0;
    while (taken < text.size()) {
        const bool pair = text.at(taken).isHighSurrogate() && taken + 1 < text.size() &&
                          text.at(taken + 1).isLowSurrogate();
        const char32_t character =
            pair ? QChar::surrogateToUcs4(text.at(taken), text.at(taken + 1)) : text.at(taken).unicode();
        std::optional<XTestLayoutKeys::Stroke> stroke =
            m_layout ? m_layout->character(character) : std::nullopt;
        if (!stroke) {
            stroke = spareStroke(character, changed);
        }
        if (!stroke) {
            break;
        }
        m_plan.append(*stroke);
        taken += pair ? 2 : 1;
    }
    if (!changed.isEmpty() && !awaitMappingNotice(changed)) {
        m_settle = kMappingSettle;
    }
    // Every spare key waits for its keys to be handled (spareFor() found none).
    if (taken == 0 && taken < text.size() && !m_spares.isEmpty()) {
        m_freeLater = true;
        m_settle = std::max(untilASpareIsFree(Clock::now()), std::chrono::milliseconds(1));
    }
    return taken;
}

void XTestTextKeys::type()
{
    if (m_plan.isEmpty() || !m_connection.hasXTest()) {
        return;
    }
    for (const XTestLayoutKeys::Stroke& stroke : std::as_const(m_plan)) {
        if (stroke.shift) {
            m_send(m_shift, true);
        }
        m_send(stroke.code, true);
        m_send(stroke.code, false);
        if (stroke.shift) {
            m_send(m_shift, false);
        }
    }
    XSync(m_connection.display(), False);
    const Clock::time_point now = Clock::now();
    const std::uint32_t ping = m_plannedSpares.isEmpty() ? 0 : m_ping.ping();
    for (Spare& spare : m_spares) {
        if (m_plannedSpares.contains(spare.code)) {
            spare.typed = now;
            spare.ping = ping;
        }
    }
    m_settle = m_plannedSpares.isEmpty() ? std::chrono::milliseconds(0) : untilASpareIsFree(now);
}

void XTestTextKeys::endStep()
{
    m_plan.clear();
    m_plannedSpares.clear();
    m_settle = std::chrono::milliseconds(0);
    if (m_typing) {
        m_giveBack.start(kSpareKept);
    }
}

// The timer goes on looking while a spare key's keys may not have been handled yet.
void XTestTextKeys::giveBackOnceHandled()
{
    const Clock::time_point now = Clock::now();
    for (const Spare& spare : std::as_const(m_spares)) {
        if (spare.character != 0 && !cold(spare, now)) {
            m_giveBack.start(kAnswerPoll);
            return;
        }
    }
    restore();
}

void XTestTextKeys::restore()
{
    m_giveBack.stop();
    m_plan.clear();
    m_plannedSpares.clear();
    m_typing = false;
    m_ping.forget();
    QList<unsigned int> changed;
    for (Spare& spare : m_spares) {
        spare.ping = 0;
        if (spare.character != 0) {
            remap(spare.code, NoSymbol, NoSymbol);
            spare.character = 0;
            changed.append(spare.code);
        }
    }
    if (!changed.isEmpty()) {
        awaitMappingNotice(changed);
    }
}

// A letter and its other case share a spare key, the lower case alone and the upper with Shift, which
// Caps Lock turns round as on a letter key of the layout (the server gives the key the alphabetic type).
std::optional<XTestLayoutKeys::Stroke> XTestTextKeys::spareStroke(char32_t character,
                                                                  QList<unsigned int>& changed)
{
    const char32_t lower = QChar::toLower(character);
    const char32_t upper = QChar::toUpper(character);
    const bool cased = m_shift != 0 && lower != upper && (character == lower || character == upper);
    const char32_t keyCharacter = cased ? lower : character;
    Spare* spare = spareFor(keyCharacter);
    if (!spare) {
        return std::nullopt;
    }
    if (spare->character != keyCharacter) {
        remap(spare->code, keysymOf(keyCharacter), keysymOf(cased ? upper : keyCharacter));
        spare->character = keyCharacter;
        changed.append(spare->code);
    }
    m_plannedSpares.append(spare->code);
    const bool capsLocked = m_layout && (m_layout->state().lockedModifiers & LockMask) != 0;
    return XTestLayoutKeys::Stroke{spare->code, cased && (character == upper) != capsLocked};
}

// The layout is read again when the user switches it, or locks or unlocks Caps Lock, mid-typing.
void XTestTextKeys::readLayout()
{
    const std::optional<XTestLayoutKeys::State> state = XTestLayoutKeys::currentState(m_connection.display());
    if (!state || (m_layout && m_layout->state() == *state)) {
        return;
    }
    QList<unsigned int> skipped;
    for (const Spare& spare : std::as_const(m_spares)) {
        skipped.append(spare.code);
    }
    m_layout = XTestLayoutKeys::read(m_connection.display(), *state, skipped);
}

// The spare key that types the character already, else a free one, else the one typed longest ago
// whose keys have been handled; none is taken from the keys of this step.
XTestTextKeys::Spare* XTestTextKeys::spareFor(char32_t character)
{
    const auto mapped = std::find_if(m_spares.begin(), m_spares.end(), [character](const Spare& spare) {
        return spare.character == character;
    });
    if (mapped != m_spares.end()) {
        return &*mapped;
    }
    const auto free = std::find_if(m_spares.begin(), m_spares.end(),
                                   [](const Spare& spare) { return spare.character == 0; });
    if (free != m_spares.end()) {
        return &*free;
    }
    const Clock::time_point now = Clock::now();
    Spare* oldest = nullptr;
    for (Spare& spare : m_spares) {
        if (!m_plannedSpares.contains(spare.code) && cold(spare, now) &&
            (!oldest || spare.typed < oldest->typed)) {
            oldest = &spare;
        }
    }
    return oldest;
}

// The server sends the notice of a mapping change to every client that asked for it before it handles
// the next request, so the notices of these changes have come once a round trip is over. The notices
// of other programs' changes since the last look come with them: a program that types through spare
// keys too (xdotool) leaves thousands between two texts.
bool XTestTextKeys::awaitMappingNotice(const QList<unsigned int>& changed)
{
    Display* display = m_connection.display();
    XSync(display, False);
    QList<unsigned int> unconfirmed = changed;
    const auto confirm = [&](unsigned int first, unsigned int count) {
        unconfirmed.removeIf([&](unsigned int code) { return code >= first && code < first + count; });
    };
    std::optional<XMappingEvent> keysChanged;
    XEvent event;
    while (XCheckIfEvent(display, &event, isMappingNotice, reinterpret_cast<XPointer>(&m_xkbEventBase))) {
        if (event.type != MappingNotify) {
            const XkbMapNotifyEvent& notice = reinterpret_cast<const XkbEvent&>(event).map;
            confirm(notice.first_key_sym, unsigned(notice.num_key_syms));
        } else if (event.xmapping.request != MappingKeyboard) {
            XRefreshKeyboardMapping(&event.xmapping);
        } else {
            confirm(unsigned(event.xmapping.first_keycode), unsigned(event.xmapping.count));
            keysChanged = spanning(keysChanged, event.xmapping);
        }
    }
    // Xlib asks the server for the keys a notice names when told of it (with XKB): once for them all,
    // not a round trip a notice.
    if (keysChanged) {
        XRefreshKeyboardMapping(&*keysChanged);
    }
    return unconfirmed.isEmpty();
}

// Asks for the notices of key mapping changes: XKB's where the server has it (it then sends a client
// that uses XKB, as Xlib does, no other), else the core ones, which every client gets.
void XTestTextKeys::askForMappingNotices()
{
    if (m_xkbEventBase >= 0) {
        return;
    }
    Display* display = m_connection.display();
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &m_xkbEventBase, &error, &major, &minor)) {
        XkbSelectEventDetails(display, XkbUseCoreKbd, XkbMapNotify, XkbKeySymsMask, XkbKeySymsMask);
    } else {
        m_xkbEventBase = kNoXkb;
    }
}

// Whether the key may type another character, or none, without changing what its keys sent so far
// come out as.
bool XTestTextKeys::cold(const Spare& spare, Clock::time_point now)
{
    if (spare.ping == 0) {
        return now - spare.typed >= kSpareKept;
    }
    return m_ping.answered(spare.ping) || now - spare.typed >= kUnanswered;
}

// A step that finds no spare key for a character stops before it; the next one must find one.
std::chrono::milliseconds XTestTextKeys::untilASpareIsFree(Clock::time_point now)
{
    if (m_spares.isEmpty()) {
        return std::chrono::milliseconds(0);
    }
    std::chrono::milliseconds shortest = kSpareKept;
    for (const Spare& spare : std::as_const(m_spares)) {
        if (spare.character == 0 || cold(spare, now)) {
            return std::chrono::milliseconds(0);
        }
        const auto left = spare.ping != 0
                              ? kAnswerPoll
                              : std::chrono::ceil<std::chrono::milliseconds>(spare.typed + kSpareKept - now);
        shortest = std::min(shortest, left);
    }
    return shortest;
}

void XTestTextKeys::remap(unsigned int code, unsigned long keysym, unsigned long shifted)
{
    KeySym levels[2] = {keysym, shifted};
    XChangeKeyboardMapping(m_connection.display(), int(code), 2, levels, 1);
}
