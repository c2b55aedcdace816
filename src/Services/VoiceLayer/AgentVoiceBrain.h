#pragma once

#include "Core/Protocols/VoiceLayerBrain.h"
#include "Services/CodingAgents/Sessions/AgentSession.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class AssistantClient;
class AssistantFocus;
class ContextEngine;
struct ContextSnapshot;

// The brain that answers through the server assistant. Every utterance goes out as one
// "utterance" request with a fresh snapshot of the user's context: the focus (the owner's context
// key, the application and its window), the text of the window for the model and, when a coding
// agent's session has the focus, that session (its state, the end of its last turn, its recent
// tool activity), all read from `focus` once the snapshot is taken. A speech reply is spoken and
// its id kept in `lastSpeakID` for "speech_done"; a confirmation is announced by confirmAsked()
// and its question is spoken; no usable answer is announced by unavailable() and speaks nothing;
// silence speaks nothing. The conversation history is not sent: the server keeps its own.
//
// Lives on the main thread; the focus outlives it.
class AgentVoiceBrain : public QObject, public VoiceLayerBrain
{
    Q_OBJECT

public:
    static constexpr qsizetype kWindowCharacters = 8000;
    static constexpr qsizetype kLastTurnCharacters = 6000;

    AgentVoiceBrain(ContextEngine& context, AssistantClient& assistant, const AssistantFocus& focus,
                    QObject* parent = nullptr);
    ~AgentVoiceBrain() override;

    // Safe to destroy the brain while a reply runs: the reply then answers nothing to it.
    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override;
    std::optional<QString> lastSpeakID() const { return *m_lastSpeakID; }

    // The request's "focus": the context key (the given one, else the application's name, else
    // "default") and the application, its identity and its window title where known.
    static QJsonObject focusObject(const ContextSnapshot& snapshot, const std::optional<QString>& contextKey);
    // The request's "agent_session" for a session and its activity text.
    static QJsonObject sessionObject(const AgentSession& session, const QString& activity);

signals:
    // The assistant asks the user to confirm: `speech` is the question, open `expiresIn` seconds.
    void confirmAsked(const QString& id, const QString& speech, qint64 expiresIn);
    // The assistant gave no usable answer.
    void unavailable();

private:
    QPointer<ContextEngine> m_context;
    QPointer<AssistantClient> m_assistant;
    const AssistantFocus& m_focus;
    std::shared_ptr<std::optional<QString>> m_lastSpeakID = std::make_shared<std::optional<QString>>();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
