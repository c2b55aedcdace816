#pragma once

#include "App/ContentRootPlatform.h"
#include "Platform/SessionCapabilities.h"

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Accessibility;
class AccessibilityBus;
class AgentSender;
class AgentTerminalSend;
class AppDelegate;
class AudioInputDevice;
class CachedSecretStore;
class ChildProcessLauncher;
class ActiveWindowTracker;
class AppStyleIndex;
class CaptureClipboard;
class Clipboard;
class ClipboardTurns;
class CompositorClipboard;
class CompositorStatus;
class CompositorWindows;
class CopyChordSending;
class DesktopEntryIndex;
class DesktopInput;
class DesktopNotifier;
class DictationPermissions;
class InputGrabs;
class KeyEventSource;
class MicrophoneProbe;
class NotificationCenter;
class PlatformModule;
class OverlayWindowHints;
class PasteKeystrokePoster;
class PointerPosition;
class PortalSessionProbe;
class ProcessTable;
class QNetworkAccessManager;
class QWidget;
class QtTrayIcon;
class RestClient;
class ScreenCaptureSource;
class ScreenCastPortal;
class ScreenContentPicker;
class SessionInput;
class SettingsViewModel;
class ShortcutBinding;
class SyntheticKeyLedger;
class UIActuator;
class UrlOpener;
class UserDefaults;
class WindowFrameSource;
class X11Connection;
class X11SelectionOwner;

// The desktop of this session, decided once: the session is probed at construction and every choice
// of a road (the push-to-talk key's source, the compositor's window reports, the active window's
// trackers, the typing road, the clipboards, the screen capture, the overlays' hints, the pointer)
// is made from that one probe. Owns what it builds for the life of the process and hands it out as
// the platform structs the content takes. Main thread only.
class DesktopAssembly
{
public:
    // What the rest of the application brings to the content's platform.
    struct AppServices
    {
        UserDefaults& defaults;
        UrlOpener& urlOpener;
        QNetworkAccessManager& network;
        const RestClient& rest;
        const DesktopEntryIndex& desktopEntries;
        ClipboardTurns& clipboardTurns;
        AppStyleIndex& appStyles;
        std::function<void()> openMainWindow;
    };

    // The content root's other services, the application's.
    struct ContentServices
    {
        NotificationCenter& notifications;
        CachedSecretStore& secrets;
        DesktopNotifier& desktopNotifier;
        AudioInputDevice& microphone;
        PlatformModule& pulse;
        AppDelegate& delegate;
        ChildProcessLauncher& processes;
        UIActuator* actuator = nullptr;
        AgentSender* agentSender = nullptr;
        AgentTerminalSend* agentTerminalSend = nullptr;
    };

    // The probe, the active window, the tray's manager and the compositor ask the X server over
    // `x11`, opened ahead by the caller; the microphone's check comes from the sound server's
    // module `pulse`.
    DesktopAssembly(std::unique_ptr<X11Connection> x11, UserDefaults& defaults,
                    const DesktopEntryIndex& desktopEntries, PlatformModule& pulse);
    ~DesktopAssembly();

    // Before any application exists: nothing when `environment` names a display (X11 or Wayland) to
    // show windows on, or else what is missing, in words.
    static std::optional<QString> missingGraphicalSession(const QProcessEnvironment& environment);

    // The session as probed at construction (the probe's later reports of refusals not included).
    const SessionCapabilities& session() const { return m_session; }
    // The one probe, which the permission rows ask and the roads that are refused or lost tell.
    PortalSessionProbe& sessionProbe() { return *m_sessionProbe; }

    KeyEventSource& keyEvents() { return *m_keyEvents; }
    ActiveWindowTracker& activeWindow() { return *m_activeWindow; }
    Accessibility& accessibility() { return *m_accessibility; }
    Clipboard& clipboard() { return *m_clipboard; }
    PasteKeystrokePoster& pasteKeystrokes() { return *m_pasteKeystrokes; }
    // The session's input, wrapped by the compositor's windows where it reports them.
    DesktopInput& desktopInput() { return *m_desktopInput; }
    // Whether another client holds the keyboard or the pointer, for every road of keys into another
    // window.
    InputGrabs& inputGrabs() { return *m_inputGrabs; }
    ProcessTable& processTable() { return *m_processTable; }
    ScreenCaptureSource& screens() { return *m_screens; }
    ScreenContentPicker& screenPicker() { return *m_screenPicker; }
    // What the session allows dictation: the microphone, the key, the paste, the accessibility bus.
    DictationPermissions& permissions() { return *m_permissions; }
    // The desktop's binding of the key source, once the key source follows the preferences; none
    // for a source that needs no binding.
    ShortcutBinding* shortcutBinding() { return m_shortcutBinding.get(); }

    // The coordinator's and the content root's platforms: this desktop's parts with the application's.
    CoordinatorPlatform coordinatorPlatform(const AppServices& app);
    ContentRootPlatform contentRootPlatform(const CoordinatorPlatform& coordinator,
                                            const ContentServices& app);

    // The key source binds the keys the preferences hold, and its binding is made.
    void followPreferences(SettingsViewModel& settings);
    // Once the first window is on screen: the portal's keyboard starts (its dialog above that
    // window), a returning user's keys are bound where `settings` are given, and the X11 tray's
    // manager is followed for the tray item, which comes then too.
    void startAfterFirstWindow(const QWidget& window, const SettingsViewModel* settings);
    // Without XWayland the overlays are native Wayland windows the desktop places as it likes: the
    // user is told once, at the start, what is missing.
    void noticeNativeOverlays(DesktopNotifier& notifier) const;

private:
    void buildActiveWindowTracker(const DesktopEntryIndex& desktopEntries);
    void buildInput(UserDefaults& defaults);
    void buildClipboards();
    void buildScreenCapture(UserDefaults& defaults);
    void buildOverlaysAndTray();
    void followTrayManager();

    // The X connection of the desktop watchers below (the session probe, the active window, the
    // tray's manager, the compositor): it goes after them.
    std::unique_ptr<X11Connection> m_x11;
    std::unique_ptr<PortalSessionProbe> m_sessionProbe;
    SessionCapabilities m_session;
    // The paste and copy keystrokes are recorded for the key source, which never takes them for
    // the user's push-to-talk key.
    std::unique_ptr<SyntheticKeyLedger> m_syntheticKeys;
    std::unique_ptr<KeyEventSource> m_keyEvents;
    // Holds the key source listening: it goes before it.
    std::unique_ptr<ShortcutBinding> m_shortcutBinding;
    // The compositor's own clipboard in a native Wayland session that offers one; before the
    // clipboards that use it.
    std::unique_ptr<CompositorClipboard> m_compositorClipboard;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<CaptureClipboard> m_captureClipboard;
    // The trackers below read it.
    std::unique_ptr<Accessibility> m_accessibility;
    // The compositor's own reports of its windows in a Wayland session that gives them: the tracker,
    // the desktop input and the focus ring read them.
    std::unique_ptr<CompositorWindows> m_compositorWindows;
    // In a Wayland session, the X server's and the accessibility bus's trackers the merged one reads.
    std::unique_ptr<ActiveWindowTracker> m_x11ActiveWindow;
    std::unique_ptr<ActiveWindowTracker> m_accessibleActiveWindow;
    std::unique_ptr<ActiveWindowTracker> m_activeWindow;
    // Owns what the paste keystrokes and the desktop input below stand on: it goes after them.
    std::unique_ptr<SessionInput> m_sessionInput;
    std::unique_ptr<PasteKeystrokePoster> m_pasteKeystrokes;
    std::unique_ptr<CopyChordSending> m_copyChord;
    // The session's own input, which the compositor's windows wrap where it reports them.
    std::unique_ptr<DesktopInput> m_sessionDesktopInput;
    std::unique_ptr<DesktopInput> m_desktopInput;
    std::unique_ptr<InputGrabs> m_inputGrabs;
    std::unique_ptr<ProcessTable> m_processTable;
    // The desktop portal's screen cast session, in a Wayland session that offers one.
    std::unique_ptr<ScreenCastPortal> m_screenCast;
    // The module that captures the screen: the portal session's PipeWire stream, or the X server's.
    std::unique_ptr<PlatformModule> m_captureModule;
    std::unique_ptr<ScreenCaptureSource> m_screens;
    std::unique_ptr<ScreenContentPicker> m_screenPicker;
    // The X11 tray's manager, which a panel that starts after the application brings.
    std::unique_ptr<X11SelectionOwner> m_trayManager;
    std::unique_ptr<QtTrayIcon> m_tray;
    std::unique_ptr<CompositorStatus> m_compositor;
    std::unique_ptr<OverlayWindowHints> m_overlayWindowHints;
    std::unique_ptr<WindowFrameSource> m_windowFrames;
    std::unique_ptr<PointerPosition> m_pointer;
    std::unique_ptr<AccessibilityBus> m_accessibilityBus;
    std::unique_ptr<MicrophoneProbe> m_microphoneProbe;
    std::unique_ptr<DictationPermissions> m_permissions;
};
