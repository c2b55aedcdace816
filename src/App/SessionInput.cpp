#include "App/SessionInput.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Wayland/CompositorVirtualKeyboard.h"
#include "Platform/Wayland/PortalKeyboardDesktopInput.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/Wayland/RemoteDesktopKeyboard.h"
#include "Platform/Wayland/RemoteDesktopVirtualKeyboard.h"
#include "Platform/Wayland/SessionKeymap.h"
#include "Platform/Wayland/UinputKeyboard.h"
#include "Platform/Wayland/VirtualKeyboardCopyChordSender.h"
#include "Platform/Wayland/VirtualKeyboardDesktopInput.h"
#include "Platform/Wayland/VirtualKeyboardPasteKeystrokePoster.h"
#include "Platform/Wayland/XkbKeyLayout.h"
#include "Platform/XTest/XTestCopyChordSender.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QWidget>

KESTRO_LOGGING_CATEGORY(lcSessionInput, "SessionInput")

namespace {

// The layout the compositor reads the virtual keyboard's keys through; none without its keymap.
std::optional<XkbKeyLayout> compositorLayout(const SessionCapabilities& session)
{
    const std::optional<QByteArray> keymap = session.waylandDisplay ? SessionKeymap::read() : std::nullopt;
    return keymap ? XkbKeyLayout::fromKeymap(*keymap) : std::nullopt;
}

// The window as the desktop portal names a dialog's parent: "x11:" and the X window's id in
// hexadecimal where the window is an X window; none for a native Wayland window.
QString portalParentWindow(const QWidget& window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return QString();
    }
    return QStringLiteral("x11:%1").arg(window.winId(), 0, 16);
}

} // namespace

SessionInput::Keyboards SessionInput::systemKeyboards()
{
    return {
        [](const QByteArray& keymap, std::function<void()> closed) -> std::unique_ptr<VirtualKeyboard> {
            Result<std::unique_ptr<CompositorVirtualKeyboard>, CompositorVirtualKeyboard::Failure> made =
                CompositorVirtualKeyboard::create(keymap);
            if (!made) {
                qCWarning(lcSessionInput)
                    << "The compositor's virtual keyboard cannot be used:"
                    << qUtf8Printable(CompositorVirtualKeyboard::describe(made.error()));
                return nullptr;
            }
            QObject::connect(made->get(), &CompositorVirtualKeyboard::closed, made->get(), std::move(closed));
            return std::move(*made);
        },
        [] { return UinputKeyboard::create(); },
    };
}

SessionInput::SessionInput(PortalSessionProbe& probe, UserDefaults& defaults, SyntheticKeyLedger* ledger,
                           const ActiveWindowTracker& front, const KeyEventSource* userKeys)
    : SessionInput(probe, defaults, ledger, front, userKeys, systemKeyboards())
{}

// The road the probe names is taken; one that cannot be opened tells the probe, which then names the
// road the keys really take (XTEST's, for XWayland windows alone).
SessionInput::SessionInput(PortalSessionProbe& probe, UserDefaults& defaults, SyntheticKeyLedger* ledger,
                           const ActiveWindowTracker& front, const KeyEventSource* userKeys,
                           const Keyboards& keyboards)
{
    const SessionCapabilities session = probe.probe();
    switch (session.typingRoute()) {
    case SessionCapabilities::TypingRoute::RemoteDesktopPortal:
        takePortalKeyboard(probe, defaults, ledger, front, userKeys);
        return;
    case SessionCapabilities::TypingRoute::VirtualKeyboardProtocol:
        if (takeCompositorKeyboard(probe, keyboards, ledger, front)) {
            return;
        }
        break;
    case SessionCapabilities::TypingRoute::Uinput:
        if (takeUinputKeyboard(probe, keyboards, ledger, front, userKeys)) {
            return;
        }
        break;
    case SessionCapabilities::TypingRoute::X11:
    case SessionCapabilities::TypingRoute::None:
        break;
    }
    if (session.isWayland()) {
        qCWarning(lcSessionInput) << "No way to type into native Wayland windows: paste and typing reach "
                                     "XWayland windows only";
    }
    m_paste = std::make_unique<XTestPasteKeystrokePoster>(ledger);
    m_copy = std::make_unique<XTestCopyChordSender>(ledger);
    m_input = std::make_unique<XTestDesktopInput>(ledger);
}

void SessionInput::takePortalKeyboard(PortalSessionProbe& probe, UserDefaults& defaults,
                                      SyntheticKeyLedger* ledger, const ActiveWindowTracker& front,
                                      const KeyEventSource* userKeys)
{
    m_keyboard = std::make_unique<RemoteDesktopKeyboard>(QDBusConnection::sessionBus(), defaults);
    QObject::connect(m_keyboard.get(), &RemoteDesktopKeyboard::stateChanged, m_keyboard.get(),
                     [&probe](RemoteDesktopKeyboard::State state) {
                         probe.setRemoteDesktopDeclined(state == RemoteDesktopKeyboard::State::Refused ||
                                                        state == RemoteDesktopKeyboard::State::Unavailable);
                     });
    m_portalKeys = std::make_unique<RemoteDesktopVirtualKeyboard>(*m_keyboard);
    m_paste = std::make_unique<VirtualKeyboardPasteKeystrokePoster>(
        *m_portalKeys, &front, std::make_unique<XTestPasteKeystrokePoster>(ledger), userKeys);
    m_copy = std::make_unique<VirtualKeyboardCopyChordSender>(
        *m_portalKeys, front, std::make_unique<XTestCopyChordSender>(ledger), userKeys);
    m_x11Input = std::make_unique<XTestDesktopInput>(ledger);
    m_input = std::make_unique<PortalKeyboardDesktopInput>(*m_keyboard, *m_x11Input, &front, userKeys);
}

bool SessionInput::takeCompositorKeyboard(PortalSessionProbe& probe, const Keyboards& keyboards,
                                          SyntheticKeyLedger* ledger, const ActiveWindowTracker& front)
{
    // The user's layouts where the compositor gives its seat's keymap; else the one it would make.
    const QByteArray keymap = SessionKeymap::read().value_or(XkbKeyLayout::defaultKeymap());
    std::optional<XkbKeyLayout> layout = XkbKeyLayout::fromKeymap(keymap, XkbKeyLayout::Layouts::Any);
    if (!layout) {
        qCWarning(lcSessionInput) << "The compositor's virtual keyboard cannot be used:"
                                  << qUtf8Printable(CompositorVirtualKeyboard::describe(
                                         CompositorVirtualKeyboard::Failure::BadKeymap));
    } else {
        m_virtualKeyboard = keyboards.compositor(keymap, [&probe] { probe.setVirtualKeyboardLost(true); });
    }
    if (!m_virtualKeyboard) {
        qCWarning(lcSessionInput) << "Keys and text reach XWayland windows only";
        probe.setVirtualKeyboardLost(true);
        return false;
    }
    m_paste = std::make_unique<VirtualKeyboardPasteKeystrokePoster>(
        *m_virtualKeyboard, &front, std::make_unique<XTestPasteKeystrokePoster>(ledger));
    m_copy = std::make_unique<VirtualKeyboardCopyChordSender>(*m_virtualKeyboard, front,
                                                              std::make_unique<XTestCopyChordSender>(ledger));
    m_x11Input = std::make_unique<XTestDesktopInput>(ledger);
    m_input = std::make_unique<VirtualKeyboardDesktopInput>(*m_virtualKeyboard, std::move(*layout),
                                                            *m_x11Input, &front);
    return true;
}

bool SessionInput::takeUinputKeyboard(PortalSessionProbe& probe, const Keyboards& keyboards,
                                      SyntheticKeyLedger* ledger, const ActiveWindowTracker& front,
                                      const KeyEventSource* userKeys)
{
    m_virtualKeyboard = keyboards.uinput();
    if (!m_virtualKeyboard) {
        qCWarning(lcSessionInput) << "The uinput device cannot be made into a keyboard";
        probe.setUinputRefused(true);
        return false;
    }
    m_paste =
        std::make_unique<VirtualKeyboardPasteKeystrokePoster>(*m_virtualKeyboard, &front, nullptr, userKeys);
    m_copy = std::make_unique<VirtualKeyboardCopyChordSender>(*m_virtualKeyboard, front, nullptr, userKeys);
    std::optional<XkbKeyLayout> layout = compositorLayout(probe.probe());
    if (!layout) {
        qCWarning(lcSessionInput) << "The compositor's keyboard layout is unknown: the companion's typing "
                                     "and key combinations reach XWayland windows only";
        m_input = std::make_unique<XTestDesktopInput>(ledger);
        return true;
    }
    m_x11Input = std::make_unique<XTestDesktopInput>(ledger);
    m_input = std::make_unique<VirtualKeyboardDesktopInput>(*m_virtualKeyboard, std::move(*layout),
                                                            *m_x11Input, &front, userKeys);
    return true;
}

void SessionInput::startAfterFirstWindow(const QWidget& window)
{
    if (!m_keyboard) {
        return;
    }
    m_keyboard->start(portalParentWindow(window));
}

SessionInput::~SessionInput() = default;
