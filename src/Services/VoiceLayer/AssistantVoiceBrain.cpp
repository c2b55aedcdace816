/*
 * Turns one utterance into the text to speak: the focus is packed into a JSON object, the
 * assistant is awaited, and the kind of its answer decides the text, the callback and whether an
 * id is kept. After the wait the coroutine works from local copies alone and touches no member.
 */
#include "Services/VoiceLayer/AssistantVoiceBrain.h"

#include "Services/VoiceLayer/AssistantClient.h"

QCoro::Task<QString> AssistantVoiceBrain::reply(QString utterance, QList<VoiceLayerTurn> history)
{
    Q_UNUSED(history)
    m_lastSpeakID->reset();
    if (!m_assistant)
        co_return QString();
    // What the reply needs after its wait, held apart from the brain.
    const auto alive = m_alive;
    const auto lastSpeakID = m_lastSpeakID;
    const auto confirmed = onConfirm;
    const auto unavailable = onUnavailable;
    const Focus now = focus ? focus() : Focus{};
    // The key falls back from contextKey to app to "default": with no contextKey and the app
    // "Editor" it is "Editor".
    QJsonObject focusObject{{QStringLiteral("context_key"),
                             now.contextKey.value_or(now.app.value_or(QStringLiteral("default")))}};
    if (now.app)
        focusObject.insert(QStringLiteral("app"), *now.app);
    if (now.windowTitle)
        focusObject.insert(QStringLiteral("window_title"), *now.windowTitle);
    const AssistantReply answer =
        co_await m_assistant->utterance(utterance, focusObject, std::nullopt, QString());
    if (!*alive)
        co_return QString();
    switch (answer.kind) {
    case AssistantReply::Kind::speak:
        *lastSpeakID = answer.id;
        co_return answer.text;
    // Records no id, so lastSpeakID() stays empty although text is spoken.
    case AssistantReply::Kind::confirm:
        if (confirmed)
            confirmed(answer.id, answer.speech, answer.expiresIn);
        co_return answer.speech;
    case AssistantReply::Kind::unavailable:
        if (unavailable)
            unavailable();
        co_return QString();
    case AssistantReply::Kind::silent:
        break;
    }
    co_return QString();
}
