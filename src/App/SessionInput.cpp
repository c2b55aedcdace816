#include "App/SessionInput.h"

#include "Platform/Wayland/PortalKeyboardDesktopInput.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/Wayland/RemoteDesktopKeyboard.h"
#include "Platform/Wayland/RemoteDesktopVirtualKeyboard.h"
#include "Platform/Wayland/UinputKeyboard.h"
#include "Platform/Wayland/VirtualKeyboardCopyChordSender.h"
#include "Platform/Wayland/VirtualKeyboardPasteKeystrokePoster.h"
#include "Platform/XTest/XTestCopyChordSender.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"

#include <QDBusConnection>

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
        m_input = std::make_unique<XTestDesktopInput>(ledger);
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
