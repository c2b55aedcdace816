// The voice layer's side of the server assistant: pushed commands, notices and confirmations,

#include "Core/Base/GraphemeCount.h"
// server speech, actions and observations.
#include "Core/Base/LenientJson.h"
#include "Core/Base/PauseFor.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/SpeechPlayer.h"
#include "Services/VoiceLayer/SystemVoice.h"
#include "Services/VoiceLayer/VoiceLayerController.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"
#include "Services/VoiceLayer/VoiceLogText.h"
#include "Services/VoiceLayer/VoiceWake.h"

#include "Services/ContextEngine/SecretMasker.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/UIActuation/UIActuator.h"

#include <QFileInfo>
#include <QTimer>

namespace {

// Long enough for any lifetime a server may ask for, short enough for a timer.
constexpr qint64 kLongestLifetimeSeconds = 24 * 60 * 60;

QString str(const QJsonObject& object, const char* key, const QString& fallback = {})
{
    return LenientJson::string(object, QLatin1StringView(key), fallback);
}

QString noticeTitle(const QString& importance)
{
    if (importance == QLatin1String("question"))
        return VoiceLayerController::tr("агент спрашивает");
    if (importance == QLatin1String("error"))
        return VoiceLayerController::tr("ошибка у агента");
    if (importance == QLatin1String("progress"))
        return VoiceLayerController::tr("агент работает");
    return VoiceLayerController::tr("агент закончил");
}

} // namespace

void VoiceLayerController::handleAssistantCommand(const QJsonObject& command)
{
    if (!isActive())
        return;
    const QString type = str(command, "type");
    if (type == QLatin1String("silence")) {
        ++m_silenceTicket;
        m_c.systemVoice->stop();
        m_c.player->stop();
    } else if (type == QLatin1String("stop_listening")) {
        stop(QStringLiteral("голосом"));
    } else if (type == QLatin1String("set_mode")) {
        qCInfo(lcVoiceLayer).noquote()
            << "режим озвучки:" << str(command, "mode", QStringLiteral("?")).left(64);
    } else if (type == QLatin1String("speak")) {
        serviceSpeech(str(command, "id"), str(command, "text"));
    } else if (type == QLatin1String("ask_confirm")) {
        showConfirm(str(command, "confirm_id"), str(command, "speech"),
                    LenientJson::integer(command, QLatin1StringView("expires_in")).value_or(30));
        serviceSpeech(str(command, "id"), str(command, "speech"));
    } else if (type == QLatin1String("notice")) {
        showNotice(command);
    } else if (type == QLatin1String("send_to_agent")) {
        sendToAgent(command);
    } else if (type == QLatin1String("run_action")) {
        const auto id = LenientJson::string(command, QLatin1StringView("id"));
        const auto action = LenientJson::string(command, QLatin1StringView("action"));
        if (id && action)
            runAction(*id, *action,
                      LenientJson::member(command, QLatin1StringView("params")).value_or(QJsonObject()));
    } else if (type == QLatin1String("observe")) {
        observeForAssistant(LenientJson::string(command, QLatin1StringView("id")));
    } else if (type == QLatin1String("agent_progress")) {
        showProgress(command);
    }
}

void VoiceLayerController::setNotice(const std::optional<AgentNotice>& notice, int lifetimeSeconds)
{
    const quint64 ticket = ++m_noticeTicket;
    m_model->setNotice(notice);
    if (!notice || lifetimeSeconds <= 0)
        return;
    QTimer::singleShot(std::chrono::seconds(lifetimeSeconds), this, [this, ticket] {
        if (ticket == m_noticeTicket)
            m_model->setNotice(std::nullopt);
    });
}

void VoiceLayerController::dismissNotice()
{
    setNotice(std::nullopt, 0);
}

void VoiceLayerController::showNotice(const QJsonObject& command)
{
    // The session the notice is about, by its key in the watcher: its folder lets "Перейти" go there.
    std::optional<QString> cwd;
    if (const auto session = LenientJson::string(command, QLatin1StringView("session_id"));
        session && m_c.agentSessions) {
        const auto found = m_c.agentSessions->sessions().constFind(*session);
        if (found != m_c.agentSessions->sessions().constEnd() && found->cwd && !found->cwd->isEmpty())
            cwd = found->cwd;
    }
    const QString project = LenientJson::string(command, QLatin1StringView("project"))
                                .value_or(cwd ? QFileInfo(*cwd).fileName() : tr("агент"));
    const QString text =
        leftGraphemes(LenientJson::string(command, QLatin1StringView("text")).value_or(lastAgentTurnLine()),
                      kNoticeCharacters);
    const qint64 ttl =
        std::clamp<qint64>(LenientJson::integer(command, QLatin1StringView("ttl")).value_or(kNoticeSeconds),
                           0, kLongestLifetimeSeconds);
    if (ttl == 0) {
        // Shown for no time at all: nothing to show.
        setNotice(std::nullopt, 0);
        return;
    }
    setNotice(AgentNotice::make(AgentTurnRef{cwd, project}, SecretMasker::mask(text),
                                noticeTitle(str(command, "importance"))),
              int(ttl));
}

QString VoiceLayerController::lastAgentTurnLine() const
{
    const auto& turn = m_c.agentSessions ? m_c.agentSessions->lastTurn() : std::nullopt;
    if (!turn)
        return {};
    for (const QString& line : turn->text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            return line;
    }
    return {};
}

void VoiceLayerController::showProgress(const QJsonObject& command)
{
    const auto title = LenientJson::string(command, QLatin1StringView("title"));
    if (!title)
        return;
    const qint64 step = LenientJson::integer(command, QLatin1StringView("step")).value_or(0);
    const qint64 total = LenientJson::integer(command, QLatin1StringView("total")).value_or(0);
    qCDebug(lcVoiceLayer).noquote() << "progress" << step << ":" << VoiceLogText::masked(*title);
    const QString noticeTitle = total > 1 ? QStringLiteral("%1/%2").arg(step).arg(total) : tr("выполняю");
    setNotice(AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("Kes")}, SecretMasker::mask(*title),
                                noticeTitle),
              kProgressNoticeSeconds);
}

void VoiceLayerController::showConfirm(const QString& id, const QString& speech, qint64 expiresIn)
{
    m_model->setPendingConfirm(AssistantConfirm{id, speech});
    const quint64 ticket = ++m_confirmTicket;
    const auto seconds = std::clamp<qint64>(expiresIn, 0, kLongestLifetimeSeconds);
    QTimer::singleShot(std::chrono::seconds(seconds), this, [this, ticket] {
        if (ticket == m_confirmTicket)
            m_model->setPendingConfirm(std::nullopt);
    });
}

void VoiceLayerController::cancelConfirm()
{
    if (!m_model->pendingConfirm())
        return;
    m_c.assistant->cancelConfirm();
    clearConfirm();
}

void VoiceLayerController::assistantUnavailable()
{
    setNotice(AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("Kes")},
                                tr("Kes сейчас недоступен — попробуйте ещё раз"), tr("нет связи")),
              kProgressNoticeSeconds);
}

void VoiceLayerController::sendToAgent(const QJsonObject& command)
{
    const auto id = LenientJson::string(command, QLatin1StringView("id"));
    const auto session = LenientJson::string(command, QLatin1StringView("session_id"));
    const auto text = LenientJson::string(command, QLatin1StringView("text"));
    if (!id || !session || !text || text->isEmpty())
        return;
    // A session that names no known folder has no host: typing into any other agent's terminal
    // would send the text, and its Return, where the assistant did not mean it.
    const std::optional<QString> folder = agentFolder(*session);
    const auto host = folder && m_c.agentSender ? m_c.agentSender->hostApp(folder) : std::nullopt;
    if (!host) {
        qCCritical(lcVoiceLayer) << "send_to_agent: не нашёл окно агента";
        m_c.assistant->actionResult(*id, false, std::nullopt, QStringLiteral("NO_HOST_APP"), std::nullopt,
                                    std::nullopt);
        return;
    }
    typeIntoAgent(*id, *text, host);
}

// The working folder of the session the assistant names: by the watcher's key first, then by the
// agent's own session id.
std::optional<QString> VoiceLayerController::agentFolder(const QString& sessionID) const
{
    if (!m_c.agentSessions)
        return std::nullopt;
    const auto& sessions = m_c.agentSessions->sessions();
    const auto byKey = sessions.constFind(sessionID);
    if (byKey != sessions.constEnd() && byKey->cwd && !byKey->cwd->isEmpty())
        return byKey->cwd;
    for (const AgentSession& candidate : sessions) {
        if (candidate.sessionID == sessionID && candidate.cwd && !candidate.cwd->isEmpty())
            return candidate.cwd;
    }
    return std::nullopt;
}

QCoro::Task<> VoiceLayerController::typeIntoAgent(QString id, QString text,
                                                  std::optional<AgentSender::HostApp> host)
{
    QPointer self(this);
    QPointer<AgentSender> sender(m_c.agentSender);
    m_model->setSendingToAgent(true);
    const bool sent = co_await sender->send(text, host, true);
    if (!self)
        co_return;
    m_model->setSendingToAgent(false);
    if (!sent) {
        qCCritical(lcVoiceLayer) << "send_to_agent: окно агента не вышло вперёд";
        m_c.assistant->actionResult(id, false, std::nullopt, QStringLiteral("NO_HOST_APP"), std::nullopt,
                                    std::nullopt);
        co_return;
    }
    const QString name = host->name.isEmpty() ? QStringLiteral("приложение") : host->name;
    m_c.assistant->actionResult(id, true, QStringLiteral("вставлено в %1, Enter нажат").arg(name),
                                std::nullopt, std::nullopt, std::nullopt);
}

// An interface action comes back with the observation the actuator took after it, failed or not;
// a local one is followed by a pause and an observation of the application in front.
QCoro::Task<> VoiceLayerController::runAction(QString id, QString action, QJsonObject params)
{
    QPointer self(this);
    QPointer<UIActuator> actuator(m_c.actuator);
    const quint64 activation = m_activation;
    if (actuator && UIActuator::handles(action)) {
        const UIActionResult result = co_await actuator->runAndObserve(action, params, id);
        if (!self || !isActive() || activation != m_activation)
            co_return;
        const auto text = [](const QString& value) {
            return value.isEmpty() ? std::nullopt : std::optional(value);
        };
        m_c.assistant->actionResult(id, result.ok, text(result.detail), text(result.error),
                                    result.ok ? std::optional(result.data) : std::nullopt,
                                    result.observation);
        co_return;
    }
    const ActionOutcome outcome = co_await m_c.actions->run(action, params);
    if (!self)
        co_return;
    co_await pauseFor(std::chrono::milliseconds(kActionObservePauseMs));
    if (!self || !isActive() || activation != m_activation)
        co_return;
    std::optional<QJsonObject> observation;
    if (actuator) {
        observation = (co_await actuator->observe()).payload(id);
        if (!self || !isActive() || activation != m_activation)
            co_return;
    }
    m_c.assistant->actionResult(id, outcome.ok, outcome.detail, outcome.error, outcome.data, observation);
}

QCoro::Task<> VoiceLayerController::observeForAssistant(std::optional<QString> id)
{
    QPointer self(this);
    QPointer<UIActuator> actuator(m_c.actuator);
    const quint64 activation = m_activation;
    if (!actuator)
        co_return;
    const UIObservation observation = co_await actuator->observe();
    if (!self || !isActive() || activation != m_activation)
        co_return;
    m_c.assistant->observation(observation.payload(id));
}

void VoiceLayerController::serviceSpeech(const QString& id, const QString& text)
{
    if (text.isEmpty())
        return;
    qCDebug(lcVoiceLayer).noquote() << "speak:" << VoiceLogText::masked(text);
    const auto phase = m_model->phase();
    if (phase == VoiceLayerPhase::listening && !m_turn.heardSpeech()) {
        m_tick.stop();
        m_c.recorder->stopRecording();
        speakFromService(id, text, m_activation);
        return;
    }
    if (phase == VoiceLayerPhase::standby) {
        m_c.wake->stop();
        speakFromService(id, text, m_activation);
        return;
    }
    m_queuedSpeeches.append(QueuedSpeech{id, text});
}

QCoro::Task<> VoiceLayerController::speakFromService(QString id, QString text, quint64 activation)
{
    QPointer self(this);
    if (!isActive() || activation != m_activation)
        co_return;
    setPhase(VoiceLayerPhase::thinking);
    m_endOfTurnAt = now();
    m_model->appendTurn(
        VoiceLayerTurn::make(QStringLiteral("— агент —"), text, 0, m_model->focusContextKey()));
    co_await sayAcknowledged(text, id);
    if (!self || !isActive() || activation != m_activation)
        co_return;
    listen();
    m_model->setYourTurn(true);
}
