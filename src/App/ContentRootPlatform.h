#pragma once

#include "App/CoordinatorPlatform.h"

class AgentSender;
class AgentTerminalSend;
class AppDelegate;
class AudioInputDevice;
class CachedSecretStore;
class ChildProcessLauncher;
class DesktopInput;
class DesktopNotifier;
class NotificationCenter;
class PlatformModule;
class PointerPosition;
class ProcessTable;
class ScreenCaptureSource;
class TrayIcon;
class UIActuator;
class WindowFrameSource;

// Everything the content root takes from the desktop: the coordinator's services plus the account's
// secret store and notifications, the microphone, the tray, the application delegate and the
// launcher of child processes. Every one outlives the content root.
struct ContentRootPlatform
{
    CoordinatorPlatform desktop;
    NotificationCenter& notifications;
    CachedSecretStore& secrets;
    DesktopNotifier& desktopNotifier;
    AudioInputDevice& microphone;
    // The sound server's module: the chime's and the voice layer's outputs and microphones come from it.
    PlatformModule& pulse;
    TrayIcon& tray;
    AppDelegate& delegate;
    ChildProcessLauncher& processes;
    // The one process table and the one screen capture source of the application.
    ProcessTable& processTable;
    ScreenCaptureSource& screens;
    // Where windows lie on the desktop, for the context engine and the island.
    const WindowFrameSource& windowFrames;
    // Acts in other applications' interfaces for the voice companion; none on a desktop without it.
    UIActuator* actuator = nullptr;
    // Types texts into the coding agents' terminals (the terminal tool's "send" and "paste").
    AgentSender* agentSender = nullptr;
    AgentTerminalSend* agentTerminalSend = nullptr;
    // Activates windows (the island hands the keyboard back with it); none leaves the keyboard where
    // the window manager puts it.
    DesktopInput* desktopInput = nullptr;
    // Follows the pointer through the display server's motion reports; none where the face asks at
    // each look (a Wayland session's X server sees the pointer only over its own windows).
    PointerPosition* pointer = nullptr;
    // The session lets the windows of other applications be read (captured) directly.
    bool readsOtherWindows = false;
};
