#pragma once

#include "Platform/WindowLooks.h"

#include <functional>

class Accessibility;
class ActiveWindowTracker;
class AppStyleIndex;
class CaptureClipboard;
class Clipboard;
class ClipboardTurns;
class CompositorStatus;
class CopyChordSending;
class DesktopEntryIndex;
class KeyEventSource;
class OverlayWindowHints;
class PasteKeystrokePoster;
class QNetworkAccessManager;
class RestClient;
class SessionProbe;
class UrlOpener;
class UserDefaults;

// The desktop services the coordinator's dictation road works through. Every one outlives the
// coordinator.
struct CoordinatorPlatform
{
    UserDefaults& defaults;
    Clipboard& clipboard;
    UrlOpener& urlOpener;
    QNetworkAccessManager& network;
    // The REST API over that session.
    const RestClient& rest;
    KeyEventSource& keyEvents;
    ActiveWindowTracker& activeWindow;
    const DesktopEntryIndex& desktopEntries;
    PasteKeystrokePoster& pasteKeystrokes;
    // What the session allows: the paste's card gives the advice the permission rows give.
    const SessionProbe& session;
    // The turns every synthetic paste of the application takes (the agents' sends too).
    ClipboardTurns& clipboardTurns;
    Accessibility& accessibility;
    CaptureClipboard& captureClipboard;
    CopyChordSending& copyChord;
    CompositorStatus& compositor;
    const OverlayWindowHints& overlayWindowHints;
    // Looks of windows the display server keeps (none where it keeps none).
    WindowLooksFactory windowLooks;
    AppStyleIndex& appStyles;
    // Brings the main window forward (the delegate's window handler).
    std::function<void()> openMainWindow;
};
