#pragma once

#include "Core/Protocols/VoiceLayerBrain.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AssistantClient;

// The brain that answers through the server assistant: each utterance goes out as an "utterance"
// request with the focus context, and the reply becomes the text to speak. A confirmation is
// shown through `onConfirm` and its question spoken; no answer at all shows through
// `onUnavailable` and speaks nothing; silence speaks nothing. `lastSpeakID` is the id of the
// last reply that was speech, for its "speech_done".
class AssistantVoiceBrain : public VoiceLayerBrain
{
public:
    struct Focus
    {
        std::optional<QString> contextKey;
        std::optional<QString> app;
        std::optional<QString> windowTitle;
    };

    std::function<Focus()> focus;
    std::function<void(const QString& id, const QString& speech, qint64 expiresIn)> onConfirm;
    std::function<void()> onUnavailable;

    explicit AssistantVoiceBrain(AssistantClient& assistant) : m_assistant(&assistant) {}

    // Safe to destroy the brain while a reply runs: the reply then answers nothing to it.
    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override;
    std::optional<QString> lastSpeakID() const { return *m_lastSpeakID; }

private:
    QPointer<AssistantClient> m_assistant;
    std::shared_ptr<std::optional<QString>> m_lastSpeakID = std::make_shared<std::optional<QString>>();
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~AssistantVoiceBrain() override { *m_alive = false; }
};
