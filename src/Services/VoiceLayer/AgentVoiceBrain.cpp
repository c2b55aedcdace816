#include "Services/VoiceLayer/AgentVoiceBrain.h"

#include "Core/Base/GraphemeCount.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/ContextEngine/ContextRecords.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/AssistantFocus.h"

#include <QJsonArray>

AgentVoiceBrain::AgentVoiceBrain(ContextEngine& context, AssistantClient& assistant,
                                 const AssistantFocus& focus, QObject* parent)
    : QObject(parent), m_context(&context), m_assistant(&assistant), m_focus(focus)
{}

AgentVoiceBrain::~AgentVoiceBrain()
{
    *m_alive = false;
}

QJsonObject AgentVoiceBrain::focusObject(const ContextSnapshot& snapshot,
                                         const std::optional<QString>& contextKey)
{
    QJsonObject focus{{QStringLiteral("context_key"),
                       contextKey.value_or(snapshot.appName.value_or(QStringLiteral("default")))}};
    if (snapshot.appName)
        focus.insert(QStringLiteral("app"), *snapshot.appName);
    if (snapshot.bundleID)
        focus.insert(QStringLiteral("bundle_id"), *snapshot.bundleID);
    if (snapshot.windowTitle)
        focus.insert(QStringLiteral("window_title"), *snapshot.windowTitle);
    return focus;
}

QJsonObject AgentVoiceBrain::sessionObject(const AgentSession& session, const QString& activity)
{
    const QString state = session.isWorking        ? QStringLiteral("working")
                          : session.waitingForUser ? QStringLiteral("waiting")
                                                   : QStringLiteral("idle");
    return {{QStringLiteral("id"), session.id},
            {QStringLiteral("project"), session.project()},
            {QStringLiteral("agent"), QStringLiteral("claude-code")},
            {QStringLiteral("state"), state},
            {QStringLiteral("last_turn"),
             ContextText::lastCharacters(session.lastTurnText.value_or(QString()), kLastTurnCharacters)},
            {QStringLiteral("activity"), QJsonArray::fromStringList(activity.split(QLatin1Char('\n')))}};
}

QCoro::Task<QString> AgentVoiceBrain::reply(QString utterance, QList<VoiceLayerTurn> history)
{
    Q_UNUSED(history)
    if (!m_context || !m_assistant)
        co_return QString();
    // What the reply needs after its waits, held apart from the brain.
    const auto alive = m_alive;
    const auto lastSpeakID = m_lastSpeakID;
    const ContextSnapshot snapshot = co_await m_context->capture();
    if (!*alive || !m_assistant)
        co_return QString();
    const std::optional<AgentSession> session = m_focus.sessionInFront();
    const QJsonObject focus = focusObject(snapshot, m_focus.contextKey());
    std::optional<QJsonObject> agentSession;
    if (session)
        agentSession = sessionObject(*session, m_focus.sessionActivity(session->id));
    lastSpeakID->reset();
    const QString window = leftGraphemes(snapshot.modelText(), kWindowCharacters);
    const AssistantReply answer = co_await m_assistant->utterance(utterance, focus, agentSession, window);
    if (!*alive)
        co_return QString();
    switch (answer.kind) {
    case AssistantReply::Kind::speak:
        *lastSpeakID = answer.id;
        co_return answer.text;
    case AssistantReply::Kind::confirm:
        emit confirmAsked(answer.id, answer.speech, answer.expiresIn);
        co_return answer.speech;
    case AssistantReply::Kind::unavailable:
        emit unavailable();
        co_return QString();
    case AssistantReply::Kind::silent:
        break;
    }
    co_return QString();
}
