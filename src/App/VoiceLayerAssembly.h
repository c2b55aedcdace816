#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Platform/PlatformModule.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class Accessibility;
class ActionAdapters;
class AccessibleDesktopTools;
class AgentSender;
class AgentTerminalSend;
class ActiveWindowTracker;
class AgentToolWork;
class DesktopAgentHosts;
class DesktopEntryIndex;
class LiveAgentSessions;
class TerminalToolServer;
class AgentSessionWatcher;
class AppCoordinator;
class AssistantClient;
class AudioInputDevice;
class ChildProcessLauncher;
class ContextEngine;
class FileWatch;
class KesAgent;
class KesBrainSettings;
class KesTaskManager;
class TerminalSignIn;
class VoiceLayerLink;
class KeyEventSource;
class NotificationCenter;
class ProcessTable;
class ScreenCaptureSource;
class ScreenReader;
class SpeechOutput;
class SpeechPlayer;
class SpeechRecordingService;
class SpeechSynthesizer;
class SystemVoice;
class TextRecognizer;
class UrlOpener;
class UserDefaults;
class VoiceLayerController;
class VoiceLayerHotkey;
class VoiceWake;
class WindowFrameSource;

// The voice companion as the application runs it: its own microphone (PulseAudio, the stream
// "Kes") and recorder, the wake detector on a microphone of its own, the server voice and the
// desktop voice (espeak-ng) on one PulseAudio output, the assistant link, the local actions, the
// controller and its shortcut, and its link to the recording capsule and the agent picker card
// (VoiceLayerLink). The coordinator learns whether the layer is on (dictation keeps quiet
// meanwhile); the local agent chosen in the settings answers when its program is installed and its
// driver registered, else the server assistant does; a change of the agent settings switches the
// agent on the fly, or restarts the layer when that cannot be done. The context engine (the window
// in front over X11 and AT-SPI, the application's process table, project files over inotify, the
// window's text through Tesseract from the application's screen capture source) and the watcher of the coding
// agents' session logs (inotify of their own) are made here once and run while the layer is on. An
// orchestrating local agent hands longer work to background tasks (KesTaskManager) whose executors are agents
// of the same kind.
class UIActuator;

class VoiceLayerAssembly
{
public:
    struct Platform
    {
        KeyEventSource& keyEvents;
        ActiveWindowTracker& activeWindow;
        Accessibility& accessibility;
        ChildProcessLauncher& processes;
        UrlOpener& urlOpener;
        NotificationCenter& notifications;
        UserDefaults& defaults;
        QString wsBaseURL;
        // The REST base, for the agent picker's help pages.
        QString apiBaseURL;
        // Observes and acts in the application in front; without it those actions are unsupported.
        UIActuator* actuator = nullptr;
        // Where windows lie on the desktop, for the context engine.
        const WindowFrameSource* windowFrames = nullptr;
        // Types texts into the coding agents' terminals (the terminal tool's "send" and "paste").
        AgentSender* agentSender = nullptr;
        AgentTerminalSend* agentTerminalSend = nullptr;
        // Names the applications that host coding agents; with the agent sender it makes the live
        // agent sessions, none without either.
        const DesktopEntryIndex* desktopEntries = nullptr;
        // The sound server's module: the layer's microphones and its voice's output come from it.
        PlatformModule& pulse;
        // The application's one process table and screen capture source.
        ProcessTable& processTable;
        ScreenCaptureSource& screens;
        // Only a session that lets the windows of other applications be read has the context
        // engine read them.
        bool readsOtherWindows = false;
    };

    // What the coding agents' tool socket reads the desktop through, besides the agent sender.
    struct AgentTools
    {
        Accessibility& accessibility;
    };

    VoiceLayerAssembly(const Platform& platform, AccessTokenProvider token, std::function<QString()> language,
                       AppCoordinator& coordinator);
    ~VoiceLayerAssembly();

    VoiceLayerController& controller() { return *m_controller; }
    VoiceLayerHotkey& hotkey() { return *m_hotkey; }
    // Opens the terminal tool socket for the coding agents' hooks and the local agents' tools; its
    // announcements are spoken by the voice layer. It is shut when the application quits. Without
    // an agent sender it stays shut.
    void startTerminalTool(const AgentTools& tools);
    VoiceLayerLink& link() { return *m_link; }
    // The one context engine and the one session-log watcher, for whoever shows or serves them.
    ContextEngine& contextEngine() { return *m_context; }
    AgentSessionWatcher& agentSessions() { return *m_agentSessions; }
    // The coding-agent sessions running now (hooks, logs and processes merged); null without an
    // agent sender.
    LiveAgentSessions* liveSessions() { return m_liveSessions.get(); }

    // A typed utterance put through the voice layer's brain for the developer's debug hooks (the
    // layer is switched on first when it is off); the answer is returned, not spoken.
    static QCoro::Task<QString> debugSay(QPointer<VoiceLayerController> controller, QString text);

    // "auto" becomes the desktop's first language ("en" without one); any other code stays.
    static QString conversationLanguage(const QString& setting);

private:
    std::unique_ptr<AudioInputDevice> m_microphone;
    std::unique_ptr<AudioInputDevice> m_wakeMicrophone;
    std::unique_ptr<SpeechRecordingService> m_recorder;
    std::unique_ptr<VoiceWake> m_wake;
    std::unique_ptr<SpeechOutput> m_output;
    std::unique_ptr<SpeechPlayer> m_player;
    std::unique_ptr<SpeechSynthesizer> m_synthesizer;
    std::unique_ptr<SystemVoice> m_systemVoice;
    std::unique_ptr<FileWatch> m_projectFiles;
    std::unique_ptr<FileWatch> m_sessionLogFiles;
    // Tesseract's libraries come with the module kestro-ocr, at the first reading of the screen.
    PlatformModule m_ocrModule;
    std::unique_ptr<TextRecognizer> m_recognizer;
    std::unique_ptr<ScreenReader> m_screenReader;
    std::unique_ptr<ContextEngine> m_context;
    std::unique_ptr<AgentSessionWatcher> m_agentSessions;
    std::unique_ptr<DesktopAgentHosts> m_agentHosts;
    std::unique_ptr<LiveAgentSessions> m_liveSessions;
    std::unique_ptr<AssistantClient> m_assistant;
    std::unique_ptr<ActionAdapters> m_actions;
    std::unique_ptr<KesBrainSettings> m_agentSettings;
    std::unique_ptr<KesAgent> m_agents;
    std::unique_ptr<KesTaskManager> m_tasks;
    std::unique_ptr<VoiceLayerController> m_controller;
    std::unique_ptr<VoiceLayerHotkey> m_hotkey;
    std::unique_ptr<TerminalSignIn> m_signIn;
    std::unique_ptr<VoiceLayerLink> m_link;
    std::unique_ptr<QObject> m_shortcutConsumer;
    ActiveWindowTracker& m_activeWindow;
    AgentSender* m_agentSender;
    AgentTerminalSend* m_agentTerminalSend;
    std::unique_ptr<AccessibleDesktopTools> m_desktopTools;
    std::unique_ptr<AgentToolWork> m_toolWork;
    std::unique_ptr<TerminalToolServer> m_toolServer;
};
