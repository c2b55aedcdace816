#include "App/SessionInput.h"

#include "Core/Base/LogCategory.h"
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

KESTRO_LOGGING_CATEGORY(lcSessionInput, "SessionInput")

namespace {

// The layout the compositor reads the virtual keyboard's keys through; none without its keymap.
std::optional<XkbKeyLayout> compositorLayout(const SessionCapabilities& session)
{
    const std::optional<QByteArray> keymap = session.waylandDisplay ? SessionKeymap::read() : std::nullopt;
    return keymap ? XkbKeyLayout::fromKeymap(*keymap) : std::nullopt;
}

} // namespace

SessionInput::SessionInput(PortalSessionProbe& probe, UserDefaults& defaults, SyntheticKeyLedger* ledger,
                           const ActiveWindowTracker& front)
{
    const SessionCapabilities session = probe.probe();
    if (session.isWayland() && session.remoteDesktopPortal == 0 && session.uinputWritable) {
        m_virtualKeyboard = UinputKeyboard::create();
    }
    if (m_virtualKeyboard) {
        m_paste = std::make_unique<VirtualKeyboardPasteKeystrokePoster>(*m_virtualKeyboard, &front);
        m_copy = std::make_unique<VirtualKeyboardCopyChordSender>(*m_virtualKeyboard, front);
        std::optional<XkbKeyLayout> layout = compositorLayout(session);
        if (!layout) {
            qCWarning(lcSessionInput)
                << "The compositor's keyboard layout is unknown: the companion's typing "
                   "and key combinations reach XWayland windows only";
            m_input = std::make_unique<XTestDesktopInput>(ledger);
            return;
        }
        m_x11Input = std::make_unique<XTestDesktopInput>(ledger);
        m_input = std::make_unique<VirtualKeyboardDesktopInput>(*m_virtualKeyboard, std::move(*layout),
                                                                *m_x11Input, &front);
        return;
    }
    if (!session.isWayland() || session.remoteDesktopPortal == 0) {
        m_paste = std::make_unique<XTestPasteKeystrokePoster>(ledger);
        m_copy = std::make_unique<XTestCopyChordSender>(ledger);
        m_input = std::make_unique<XTestDesktopInput>(ledger);
        return;
    }
    m_keyboard = std::make_unique<RemoteDesktopKeyboard>(QDBusConnection::sessionBus(), defaults);
    QObject::connect(m_keyboard.get(), &RemoteDesktopKeyboard::stateChanged, m_keyboard.get(),
                     [&probe](RemoteDesktopKeyboard::State state) {
                         probe.setRemoteDesktopDeclined(state == RemoteDesktopKeyboard::State::Refused ||
                                                        state == RemoteDesktopKeyboard::State::Unavailable);
                     });
    m_keyboard->start();
    m_portalKeys = std::make_unique<RemoteDesktopVirtualKeyboard>(*m_keyboard);
    m_paste = std::make_unique<VirtualKeyboardPasteKeystrokePoster>(
        *m_portalKeys, &front, std::make_unique<XTestPasteKeystrokePoster>(ledger));
    m_copy = std::make_unique<VirtualKeyboardCopyChordSender>(*m_portalKeys, front,
                                                              std::make_unique<XTestCopyChordSender>(ledger));
    m_x11Input = std::make_unique<XTestDesktopInput>(ledger);
    m_input = std::make_unique<PortalKeyboardDesktopInput>(*m_keyboard, *m_x11Input, &front);
}

SessionInput::~SessionInput() = default;
