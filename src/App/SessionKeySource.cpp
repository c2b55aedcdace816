#include "App/SessionKeySource.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/SessionProbe.h"
#include "Platform/Wayland/EvdevKeyEventSource.h"
#include "Platform/Wayland/PortalOrEvdevKeySource.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/Wayland/PortalShortcutBinding.h"
#include "Platform/Wayland/PortalShortcutKeySource.h"
#include "Platform/X11/X11KeyEventSource.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/VoiceLayer/VoiceLayerHotkey.h"

#include <QCoreApplication>
#include <QDBusConnection>

KESTRO_LOGGING_CATEGORY(lcSessionKeys, "SessionKeys")

namespace {

QList<PortalShortcut> shortcuts(quint16 pushToTalkKey)
{
    return {
        {QStringLiteral("push-to-talk-%1").arg(pushToTalkKey),
         QCoreApplication::translate("SessionKeySource", "Диктовка: удерживайте и говорите"), pushToTalkKey,
         0},
        {QStringLiteral("companion"), QCoreApplication::translate("SessionKeySource", "Собеседник Kes"),
         VoiceLayerHotkey::kSpaceKey, ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag},
    };
}

// The portal's shortcut source, alone or with the evdev devices behind it.
PortalShortcutKeySource* portalOf(KeyEventSource& source)
{
    if (auto* both = qobject_cast<PortalOrEvdevKeySource*>(&source)) {
        return &both->portal();
    }
    return qobject_cast<PortalShortcutKeySource*>(&source);
}

} // namespace

namespace SessionKeySource {

std::unique_ptr<KeyEventSource> make(const SessionProbe& probe, SyntheticKeyLedger* ledger,
                                     UserDefaults& defaults)
{
    switch (probe.probe().keyRoute()) {
    case SessionCapabilities::KeyRoute::GlobalShortcutsPortal: {
        qCInfo(lcSessionKeys) << "Keys through the desktop portal's global shortcuts";
        auto portal = std::make_unique<PortalShortcutKeySource>(QDBusConnection::sessionBus(), &defaults);
        if (!probe.probe().evdevReadable) {
            return portal;
        }
        return std::make_unique<PortalOrEvdevKeySource>(std::move(portal),
                                                        std::make_unique<EvdevKeyEventSource>());
    }
    case SessionCapabilities::KeyRoute::Evdev:
        qCInfo(lcSessionKeys) << "Keys from the keyboards' evdev devices";
        return std::make_unique<EvdevKeyEventSource>();
    case SessionCapabilities::KeyRoute::None:
        qCWarning(lcSessionKeys) << "No route sees the keys in every application (no global shortcuts "
                                    "portal, no readable keyboard device): only X11 windows' keys";
        break;
    case SessionCapabilities::KeyRoute::X11:
        break;
    }
    return std::make_unique<X11KeyEventSource>(QByteArray(), ledger);
}

void followPreferences(KeyEventSource& source, SettingsViewModel& settings, PortalSessionProbe& probe)
{
    auto* portal = portalOf(source);
    if (!portal) {
        return;
    }
    portal->setShortcuts(shortcuts(settings.pushToTalkKeyCode()));
    QObject::connect(&settings, &SettingsViewModel::pushToTalkKeyCodeChanged, portal,
                     [portal](quint16 keyCode) { portal->setShortcuts(shortcuts(keyCode)); });
    QObject::connect(portal, &PortalShortcutKeySource::stateChanged, portal,
                     [&probe](PortalShortcutKeySource::State state) {
                         probe.setGlobalShortcutsDeclined(
                             state == PortalShortcutKeySource::State::Refused ||
                             state == PortalShortcutKeySource::State::Unavailable ||
                             state == PortalShortcutKeySource::State::Unanswered);
                         probe.setGlobalShortcutsUnbound(state == PortalShortcutKeySource::State::Unbound);
                     });
}

void bindForCompletedSetup(KeyEventSource& source, const SettingsViewModel& settings)
{
    auto* portal = portalOf(source);
    if (!portal || settings.currentScreen() != AppScreen::main) {
        return;
    }
    portal->bindUnlessDeclined();
}

std::unique_ptr<ShortcutBinding> binding(KeyEventSource& source)
{
    auto* portal = portalOf(source);
    if (!portal) {
        return nullptr;
    }
    return std::make_unique<PortalShortcutBinding>(*portal);
}

} // namespace SessionKeySource
