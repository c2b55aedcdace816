#pragma once

#include <memory>

class AgentDesktopBackend;
class AgentSender;
class AgentTerminalSend;
class ChildProcessLauncher;
class ClipboardTurns;
class ComputerControlDebug;
class DesktopAssembly;
class DesktopToolRunner;
class KonsoleSessions;
class TerminalMultiplexer;
class UIActuator;
class UserDefaults;
class VoiceLayerAssembly;

// What acts in other applications on the session's desktop: the UI actuator (asking the outside
// desktop tool first while that is switched on), the developer's debug hooks over it, and the
// sending of texts into the coding agents' terminals, every synthetic paste taking its turn. Owns
// what it builds for the life of the process; the desktop outlives it. Main thread only.
class ActingAssembly
{
public:
    ActingAssembly(DesktopAssembly& desktop, UserDefaults& defaults, ChildProcessLauncher& processes);
    ~ActingAssembly();

    UIActuator& uiActuator() { return *m_uiActuator; }
    ClipboardTurns& clipboardTurns() { return *m_clipboardTurns; }
    AgentSender& agentSender() { return *m_agentSender; }
    AgentTerminalSend& agentTerminalSend() { return *m_agentTerminalSend; }

    // The developer's hooks, when this build and the preference allow them; a say request goes
    // through the voice layer while there is one.
    void installDebugHooks(VoiceLayerAssembly* voice);

private:
    // The outside desktop tool outlives the actuator that asks it first.
    std::unique_ptr<DesktopToolRunner> m_desktopToolRunner;
    std::unique_ptr<AgentDesktopBackend> m_desktopTool;
    std::unique_ptr<UIActuator> m_uiActuator;
    std::unique_ptr<ComputerControlDebug> m_debugHooks;
    std::unique_ptr<ClipboardTurns> m_clipboardTurns;
    std::unique_ptr<TerminalMultiplexer> m_multiplexer;
    std::unique_ptr<KonsoleSessions> m_konsoleSessions;
    std::unique_ptr<AgentSender> m_agentSender;
    std::unique_ptr<AgentTerminalSend> m_agentTerminalSend;
};
