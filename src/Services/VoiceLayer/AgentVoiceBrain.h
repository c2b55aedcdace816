#pragma once

#include "Core/Protocols/VoiceLayerBrain.h"
#include "Services/CodingAgents/Sessions/AgentSession.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AssistantClient;
class ContextEngine;
struct ContextSnapshot;

// The brain that answers through the server assistant. Every utterance goes out as one
// "utterance" request with a fresh snapshot of the user's context: the focus (the owner's context
// key, the application and its window), the text of the window for the model and, when a coding
// agent's session has the focus, that session (its state, the end of its last turn, its recent
// tool activity). A speech reply is spoken and its id kept in `lastSpeakID` for "speech_done"; a
// confirmation goes to `onConfirm` and its question is spoken; no usable answer goes to
// `onUnavailable` and speaks nothing; silence speaks nothing. The conversation history is not
// sent: the server keeps its own.
class AgentVoiceBrain : public VoiceLayerBrain
{
public:
    static constexpr qsizetype kWindowCharacters = 8000;
    static constexpr qsizetype kLastTurnCharacters = 6000;

    // The coding-agent session in focus, if any.
    std::function<std::optional<AgentSession>()> focusedSession;
    // The activity text of a session (by its id, the log path), lines separated by line feeds.
    std::function<QString(const QString& sessionId)> activityFor;
    // The owner's key of the current focus context.
    std::function<std::optional<QString>()> contextKey;
    std::function<void(const QString& id, const QString& speech, qint64 expiresIn)> onConfirm;
    std::function<void()> onUnavailable;

    AgentVoiceBrain(ContextEngine& context, AssistantClient& assistant);
    ~AgentVoiceBrain() override;

    // Safe to destroy the brain while a reply runs: the reply then answers nothing to it.
    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override;
    std::optional<QString> lastSpeakID() const { return *m_lastSpeakID; }

    // The request's "focus": the context key (the given one, else the application's name, else
    // "default") and the application, its identity and its window title where known.
    static QJsonObject focusObject(const ContextSnapshot& snapshot, const std::optional<QString>& contextKey);
    // The request's "agent_session" for a session and its activity text.
    static QJsonObject sessionObject(const AgentSession& session, const QString& activity);

private:
    QPointer<ContextEngine> m_context;
    QPointer<AssistantClient> m_assistant;
    std::shared_ptr<std::optional<QString>> m_lastSpeakID = std::make_shared<std::optional<QString>>();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
