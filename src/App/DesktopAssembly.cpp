#include "App/DesktopAssembly.h"

#include "App/SessionInput.h"
#include "App/SessionKeySource.h"
#include "App/SessionWindows.h"
#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/Atspi/AtspiActiveWindowTracker.h"
#include "Platform/CompositorActiveWindowTracker.h"
#include "Platform/CompositorWindows.h"
#include "Platform/CompositorWindowsDesktopInput.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/Linux/ProcProcessTable.h"
#include "Platform/Linux/QtClipboard.h"
#include "Platform/Linux/QtTrayIcon.h"
#include "Platform/MergedActiveWindowTracker.h"
#include "Platform/Modules/OnDemand.h"
#include "Platform/Overlay/X11OverlayWindowHints.h"
#include "Platform/Overlay/X11WindowLooks.h"
#include "Platform/PlatformModule.h"
#include "Platform/ScreenCast/PortalScreenCaptureSource.h"
#include "Platform/ScreenCast/PortalScreenContentPicker.h"
#include "Platform/ScreenCast/ScreenCastPortal.h"
#include "Platform/ScreenPicker/ScreenPickerDialog.h"
#include "Platform/SessionInputNote.h"
#include "Platform/ShortcutBinding.h"
#include "Platform/SyntheticKeyLedger.h"
#include "Platform/Wayland/DataControlClipboard.h"
#include "Platform/Wayland/DataControlSelection.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/X11/X11ActiveWindowTracker.h"
#include "Platform/X11/X11CompositorStatus.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/X11/X11PointerPosition.h"
#include "Platform/X11/X11SelectionOwner.h"
#include "Platform/X11/X11SessionProbe.h"
#include "Platform/X11/X11WindowFrameSource.h"
#include "Services/System/DictationPermissions.h"
#include "Services/TextTransform/CompositorCaptureClipboard.h"
#include "Services/TextTransform/QtCaptureClipboard.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>

KESTRO_LOGGING_CATEGORY(lcDesktopAssembly, "App")

// The session is probed once: what it offers decides how keys are observed, how the window in front
// is known, how keys and text are typed, how the screen is captured and how the overlays are placed.
DesktopAssembly::DesktopAssembly(std::unique_ptr<X11Connection> x11, UserDefaults& defaults,
                                 const DesktopEntryIndex& desktopEntries, PlatformModule& pulse)
    : m_x11(std::move(x11)),
      m_sessionProbe(std::make_unique<PortalSessionProbe>(std::make_unique<X11SessionProbe>(*m_x11),
                                                          QDBusConnection::sessionBus(),
                                                          QLatin1String(AppPaths::bundleIdentifier))),
      m_session(m_sessionProbe->probe()), m_syntheticKeys(std::make_unique<SyntheticKeyLedger>())
{
    m_keyEvents = SessionKeySource::make(*m_sessionProbe, m_syntheticKeys.get(), defaults);
    buildClipboards();
    m_accessibility = std::make_unique<AtspiAccessibility>();
    m_compositorWindows = SessionWindows::make(m_session);
    buildActiveWindowTracker(desktopEntries);
    buildInput(defaults);
    m_processTable = std::make_unique<ProcProcessTable>();
    buildScreenCapture(defaults);
    buildOverlaysAndTray();
    m_accessibilityBus = std::make_unique<AtSpiAccessibilityBus>();
    m_microphoneProbe = std::make_unique<OnDemandMicrophoneProbe>(pulse);
    m_permissions =
        std::make_unique<DictationPermissions>(*m_microphoneProbe, *m_sessionProbe, *m_accessibilityBus);
}

DesktopAssembly::~DesktopAssembly() = default;

std::optional<QString> DesktopAssembly::missingGraphicalSession(const QProcessEnvironment& environment)
{
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

// In a native Wayland session the compositor's own clipboard is set beside the X clipboard, where
// it lets a client not in front set it, and a selection is read from it.
void DesktopAssembly::buildClipboards()
{
    m_clipboard = std::make_unique<QtClipboard>();
    m_captureClipboard = std::make_unique<QtCaptureClipboard>();
    m_compositorClipboard = DataControlSelection::forSession(m_session);
    if (!m_compositorClipboard) {
        return;
    }
    m_clipboard = std::make_unique<DataControlClipboard>(std::move(m_clipboard), *m_compositorClipboard);
    m_captureClipboard =
        std::make_unique<CompositorCaptureClipboard>(std::move(m_captureClipboard), *m_compositorClipboard);
}

// The X server names the active window of an X11 session. In a Wayland session it knows only the
// XWayland windows: there the compositor's own reports name the window in front where it gives them
// (with the X server's id of an XWayland window the compositor does not give), else the applications'
// own reports on the accessibility bus name the native ones.
void DesktopAssembly::buildActiveWindowTracker(const DesktopEntryIndex& desktopEntries)
{
    auto windowSystem = std::make_unique<X11ActiveWindowTracker>(desktopEntries, *m_x11);
    if (m_compositorWindows) {
        m_x11ActiveWindow = std::move(windowSystem);
        m_activeWindow = std::make_unique<CompositorActiveWindowTracker>(*m_compositorWindows, desktopEntries,
                                                                         QCoreApplication::applicationPid(),
                                                                         m_x11ActiveWindow.get());
        m_activeWindow->start();
        return;
    }
    if (!m_session.isWayland()) {
        windowSystem->start();
        m_activeWindow = std::move(windowSystem);
        return;
    }
    m_x11ActiveWindow = std::move(windowSystem);
    m_accessibleActiveWindow = std::make_unique<AtspiActiveWindowTracker>(*m_accessibility, desktopEntries,
                                                                          QCoreApplication::applicationPid());
    m_activeWindow =
        std::make_unique<MergedActiveWindowTracker>(*m_x11ActiveWindow, *m_accessibleActiveWindow);
    m_activeWindow->start();
}

// The paste keystroke, the copy shortcut and the UI actuator's keys go one road, through the same
// ledger as the paste keys; where the compositor reports its windows, they activate them.
void DesktopAssembly::buildInput(UserDefaults& defaults)
{
    m_sessionInput = std::make_unique<SessionInput>(*m_sessionProbe, defaults, m_syntheticKeys.get(),
                                                    *m_activeWindow, m_keyEvents.get());
    m_pasteKeystrokes = m_sessionInput->takePasteKeystrokes();
    m_copyChord = m_sessionInput->takeCopyChord();
    m_desktopInput = m_sessionInput->takeDesktopInput();
    // Another client's keyboard or pointer grab is seen on the X server; under Wayland that holds
    // XWayland's clients alone, and a free grab says nothing of the native windows.
    m_inputGrabs = std::make_unique<X11InputGrabs>(m_session.coversWholeDesktop());
    if (!m_compositorWindows) {
        return;
    }
    m_sessionDesktopInput = std::move(m_desktopInput);
    m_desktopInput =
        std::make_unique<CompositorWindowsDesktopInput>(*m_sessionDesktopInput, *m_compositorWindows);
}

// A Wayland session whose desktop portal offers ScreenCast records the screen through it; the X
// server of any other session (XWayland included) is read directly. Either reads its pictures
// through a module of its own, loaded at the first capture (or list of windows).
void DesktopAssembly::buildScreenCapture(UserDefaults& defaults)
{
    if (m_session.isWayland() && m_session.screenCastPortal > 0) {
        qCInfo(lcDesktopAssembly, "screen capture through the desktop portal (ScreenCast %u)",
               m_session.screenCastPortal);
        m_screenCast = std::make_unique<ScreenCastPortal>(QDBusConnection::sessionBus(), defaults);
        m_captureModule = std::make_unique<PlatformModule>(QStringLiteral("kestro-pipewire"));
        m_screens = std::make_unique<PortalScreenCaptureSource>(*m_screenCast, *m_captureModule);
        m_screenPicker = std::make_unique<PortalScreenContentPicker>(*m_screenCast);
        return;
    }
    m_captureModule = std::make_unique<PlatformModule>(QStringLiteral("kestro-x11capture"));
    m_screens = std::make_unique<OnDemandScreenCaptureSource>(*m_captureModule);
    m_screenPicker = std::make_unique<ScreenPickerDialog>(*m_screens);
}

void DesktopAssembly::buildOverlaysAndTray()
{
    m_tray = std::make_unique<QtTrayIcon>([this] { return m_trayManager && m_trayManager->isOwned(); });
    m_compositor = std::make_unique<X11CompositorStatus>(*m_x11);
    // The XWayland window manager of wlroots compositors gives every window it maps the keyboard, and
    // places it its own way (cage centres or maximises it): there the overlays go unmanaged.
    m_overlayWindowHints =
        std::make_unique<X11OverlayWindowHints>(m_session.isWayland() && m_session.wlrootsCompositor);
    m_windowFrames = std::make_unique<X11WindowFrameSource>();
    // The face follows the pointer through the X server's motion reports; a Wayland session's X
    // server sees the pointer only over its own windows, so there the face asks at each look.
    if (!m_session.waylandDisplay) {
        m_pointer = std::make_unique<X11PointerPosition>();
    }
}

CoordinatorPlatform DesktopAssembly::coordinatorPlatform(const AppServices& app)
{
    return CoordinatorPlatform{app.defaults,
                               *m_clipboard,
                               app.urlOpener,
                               app.network,
                               app.rest,
                               *m_keyEvents,
                               *m_activeWindow,
                               app.desktopEntries,
                               *m_pasteKeystrokes,
                               *m_sessionProbe,
                               app.clipboardTurns,
                               *m_accessibility,
                               *m_captureClipboard,
                               *m_copyChord,
                               *m_compositor,
                               *m_overlayWindowHints,
                               &X11WindowLooks::create,
                               app.appStyles,
                               app.openMainWindow};
}

ContentRootPlatform DesktopAssembly::contentRootPlatform(const CoordinatorPlatform& coordinator,
                                                         const ContentServices& app)
{
    return ContentRootPlatform{coordinator,
                               app.notifications,
                               app.secrets,
                               app.desktopNotifier,
                               app.microphone,
                               app.pulse,
                               *m_tray,
                               app.delegate,
                               app.processes,
                               *m_processTable,
                               *m_screens,
                               *m_windowFrames,
                               app.actuator,
                               app.agentSender,
                               app.agentTerminalSend,
                               m_desktopInput.get(),
                               m_pointer.get(),
                               m_session.coversWholeDesktop()};
}

void DesktopAssembly::followPreferences(SettingsViewModel& settings)
{
    SessionKeySource::followPreferences(*m_keyEvents, settings, *m_sessionProbe);
    m_shortcutBinding = SessionKeySource::binding(*m_keyEvents);
}

void DesktopAssembly::startAfterFirstWindow(const QWidget& window, const SettingsViewModel* settings)
{
    m_sessionInput->startAfterFirstWindow(window);
    if (settings) {
        SessionKeySource::bindForCompletedSetup(*m_keyEvents, *settings);
    }
    followTrayManager();
}

// The tray item comes once the first window is on screen; its X11 host is followed from then on.
void DesktopAssembly::followTrayManager()
{
    if (m_trayManager) {
        return;
    }
    m_trayManager = std::make_unique<X11SelectionOwner>("_NET_SYSTEM_TRAY_S", *m_x11);
    QObject::connect(m_trayManager.get(), &X11SelectionOwner::ownedChanged, m_tray.get(),
                     &QtTrayIcon::trayHostsChanged);
    m_tray->trayHostsChanged();
}

void DesktopAssembly::noticeNativeOverlays(DesktopNotifier& notifier) const
{
    const auto notice =
        SessionInputNote::overlayNotice(m_sessionProbe->probe(), QGuiApplication::platformName());
    if (!notice) {
        return;
    }
    qCWarning(lcDesktopAssembly) << "No XWayland in this Wayland session: the overlays are native windows";
    notifier.notify(QStringLiteral("kestro.session.overlays"), notice->title, notice->body);
}
