#include "App/SessionInput.h"

#include "Platform/SessionProbe.h"
#include "Platform/Wayland/PortalKeyboardDesktopInput.h"
#include "Platform/Wayland/PortalPasteKeystrokePoster.h"
#include "Platform/Wayland/RemoteDesktopKeyboard.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"

#include <QDBusConnection>

SessionInput::SessionInput(const SessionProbe& probe, UserDefaults& defaults, SyntheticKeyLedger* ledger)
{
    const SessionCapabilities session = probe.probe();
    if (!session.isWayland() || session.remoteDesktopPortal == 0) {
        m_paste = std::make_unique<XTestPasteKeystrokePoster>(ledger);
        m_input = std::make_unique<XTestDesktopInput>(ledger);
        return;
    }
    m_keyboard = std::make_unique<RemoteDesktopKeyboard>(QDBusConnection::sessionBus(), defaults);
    m_keyboard->start();
    m_paste = std::make_unique<PortalPasteKeystrokePoster>(
        *m_keyboard, std::make_unique<XTestPasteKeystrokePoster>(ledger));
    m_x11Input = std::make_unique<XTestDesktopInput>(ledger);
    m_input = std::make_unique<PortalKeyboardDesktopInput>(*m_keyboard, *m_x11Input);
}

SessionInput::~SessionInput() = default;
