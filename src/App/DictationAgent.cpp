/*
 * Wires the agent's parts into short chains over the coordinator's desktop services, each wrapper
 * built on the object made before it.
 */
#include "App/DictationAgent.h"

#include "App/CoordinatorPlatform.h"
#include "Services/Commands/ServerCommandDetector.h"
#include "Services/Network/RestClient.h"
#include "Services/TextTransform/ActiveWindowFrontmostApplication.h"
#include "Services/TextTransform/AgentResultHandler.h"
#include "Services/TextTransform/AgentSelectedTextCapturer.h"
#include "Services/TextTransform/AgentService.h"
#include "Services/TextTransform/AgentTextTransformer.h"
#include "Services/TextTransform/SelectedTextCapture.h"
#include "Services/TextTransform/SystemActionExecutor.h"

// Members are initialised in the header's declaration order, whatever the order here: m_frontmost
// must stay declared before m_selectedTextCapture, and that before m_selectedText, or an
// unconstructed pointer is dereferenced. Destruction runs in reverse, so each wrapper goes before
// what it was given.
DictationAgent::DictationAgent(const CoordinatorPlatform& platform)
    : m_service(std::make_unique<AgentService>(platform.rest)),
      m_systemExecutor(std::make_unique<SystemActionExecutor>(platform.urlOpener)),
      m_commandDetector(std::make_unique<ServerCommandDetector>(platform.rest)),
      m_transformer(std::make_unique<AgentTextTransformer>(*m_service)),
      m_resultHandler(std::make_unique<AgentResultHandler>(*m_systemExecutor)),
      m_frontmost(std::make_unique<ActiveWindowFrontmostApplication>(platform.activeWindow)),
      m_selectedTextCapture(std::make_unique<SelectedTextCapture>(
          *m_frontmost, platform.accessibility, platform.captureClipboard, platform.copyChord)),
      m_selectedText(std::make_unique<AgentSelectedTextCapturer>(*m_selectedTextCapture))
{}

// Defaulted here because the header only forward-declares the member types, and unique_ptr needs
// them complete to delete them.
DictationAgent::~DictationAgent() = default;
