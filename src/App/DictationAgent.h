#pragma once

#include <memory>

class ActiveWindowFrontmostApplication;
class AgentResultHandler;
class AgentSelectedTextCapturer;
class AgentService;
class AgentTextTransformer;
class SelectedTextCapture;
class ServerCommandDetector;
class SystemActionExecutor;
struct CoordinatorPlatform;

// What the dictation road asks of the server's agent and of the desktop around it: the command
// detection, the text transform, the handler that acts on the agent's answers (pasting, showing,
// opening links, refusing scripts) and the capture of the text selected in the application in front. Built
// once from the desktop services; lives as long as the coordinator.
class DictationAgent
{
public:
    explicit DictationAgent(const CoordinatorPlatform& platform);
    ~DictationAgent();

    ServerCommandDetector& commandDetector() { return *m_commandDetector; }
    AgentTextTransformer& transformer() { return *m_transformer; }
    AgentResultHandler& resultHandler() { return *m_resultHandler; }
    AgentSelectedTextCapturer& selectedText() { return *m_selectedText; }

private:
    std::unique_ptr<AgentService> m_service;
    std::unique_ptr<SystemActionExecutor> m_systemExecutor;
    std::unique_ptr<ServerCommandDetector> m_commandDetector;
    std::unique_ptr<AgentTextTransformer> m_transformer;
    std::unique_ptr<AgentResultHandler> m_resultHandler;
    std::unique_ptr<ActiveWindowFrontmostApplication> m_frontmost;
    std::unique_ptr<SelectedTextCapture> m_selectedTextCapture;
    std::unique_ptr<AgentSelectedTextCapturer> m_selectedText;
};
