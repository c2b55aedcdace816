#include "Services/VoiceLayer/VoiceLayerController.h"

#include "Core/Base/PauseFor.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/VoiceLayer/AgentVoiceBrain.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/AssistantCommands.h"
#include "Services/VoiceLayer/FocusContext.h"
#include "Services/VoiceLayer/SpeechPlayer.h"
#include "Services/VoiceLayer/SystemVoice.h"
#include "Services/VoiceLayer/VoiceLayerHotkey.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"
#include "Services/VoiceLayer/VoiceLogText.h"
#include "Services/VoiceLayer/VoiceWake.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 2);
}

} // namespace

VoiceLayerController::VoiceLayerController(Collaborators collaborators, TurnDetector::Thresholds thresholds,
                                           QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)), m_model(new VoiceLayerModel(this)), m_turn(thresholds),
      m_focus(new FocusContext({*m_model, *m_c.context, *m_c.assistant, m_c.activeWindow, m_c.liveSessions,
                                m_c.agentSessions, m_c.agentSender, m_c.focusScheduler},
                               this)),
      m_commands(new AssistantCommands({.model = *m_model,
                                        .assistant = *m_c.assistant,
                                        .actions = *m_c.actions,
                                        .actuator = m_c.actuator,
                                        .sessionLogs = m_c.agentSessions,
                                        .agentSender = m_c.agentSender,
                                        .scheduler = m_c.scheduler,
                                        .liveSessions = m_c.liveSessions},
                                       this)),
      m_router(new BrainRouter({*m_model, *m_c.context, *m_c.assistant, *m_focus, m_c.localAgent, m_c.tasks},
                               this))
{
    if (!m_c.clock) {
        m_c.clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
    // Until the user's first utterance, speech delays count from the layer's creation.
    m_endOfTurnAt = now();
    m_turnCheck.setSingleShot(true);
    m_turnCheck.setTimerType(Qt::PreciseTimer);
    connect(&m_turnCheck, &QTimer::timeout, this, &VoiceLayerController::checkTurn);
    m_typingTimer.setInterval(kTypingCheckMs);
    connect(&m_typingTimer, &QTimer::timeout, this, &VoiceLayerController::checkTyping);
    if (m_c.keys)
        connect(m_c.keys, &VoiceLayerHotkey::typingStarted, this, &VoiceLayerController::checkTyping);
    connect(m_c.player, &SpeechPlayer::firstAudio, this, [this] {
        qCInfo(lcVoiceLayer).noquote()
            << "начал говорить (сервер) через" << seconds(now() - m_endOfTurnAt) << "с после конца реплики";
    });
    connect(m_c.systemVoice, &SystemVoice::started, this, [this] {
        qCInfo(lcVoiceLayer).noquote()
            << "начал говорить через" << seconds(now() - m_endOfTurnAt) << "с после конца реплики";
    });
    connect(m_c.recorder, &SpeechRecordingService::transcriptChanged, this,
            &VoiceLayerController::transcriptChanged);
    connect(m_c.recorder, &SpeechRecordingService::micAmplitudeChanged, this,
            &VoiceLayerController::amplitudeChanged);
    connect(m_c.recorder, &SpeechRecordingService::errorMessageChanged, this,
            &VoiceLayerController::speechFailed);
    if (LiveAgentSessions* sessions = m_c.liveSessions) {
        connect(sessions, &LiveAgentSessions::sessionsChanged, this,
                [this, sessions] { m_model->setNewestSessionWorking(sessions->newestWorking()); });
    }
    connect(m_c.wake, &VoiceWake::unavailable, this, [this] {
        if (isActive() && m_model->phase() == VoiceLayerPhase::standby)
            m_model->setWakeUnavailable(true);
    });
    connect(m_commands, &AssistantCommands::silenceAsked, this, &VoiceLayerController::silence);
    connect(m_commands, &AssistantCommands::stopAsked, this, [this] { stop(QStringLiteral("голосом")); });
    connect(m_commands, &AssistantCommands::speechAsked, this, &VoiceLayerController::serviceSpeech);
    connect(&m_router->serverBrain(), &AgentVoiceBrain::confirmAsked, m_commands,
            &AssistantCommands::showConfirm);
    connect(&m_router->serverBrain(), &AgentVoiceBrain::unavailable, m_commands,
            &AssistantCommands::assistantUnavailable);
    connect(m_router, &BrainRouter::replied, this, &VoiceLayerController::agentReplied);
    connect(m_router, &BrainRouter::answeredUnasked, this, &VoiceLayerController::agentAnswered);
    connect(m_router, &BrainRouter::stepReported, m_commands, &AssistantCommands::showStep);
}

VoiceLayerController::~VoiceLayerController()
{
    m_activation++;
    m_turnCheck.stop();
}

qint64 VoiceLayerController::now() const
{
    return m_c.clock();
}

void VoiceLayerController::setPhase(VoiceLayerPhase phase)
{
    if (phase != m_model->phase()) {
        qCInfo(lcVoiceLayer).noquote() << "фаза:" << VoiceLayerPhases::caption(m_model->phase()) << "→"
                                       << VoiceLayerPhases::caption(phase);
    }
    m_model->setPhase(phase);
}

void VoiceLayerController::toggle()
{
    if (isActive())
        stop(QStringLiteral("выключили"));
    else
        start();
}

void VoiceLayerController::start()
{
    if (isActive())
        return;
    ++m_activation;
    m_router->start();
    m_commands->start();
    m_c.context->start();
    if (m_c.agentSessions) {
        disconnect(m_turnLink);
        if (!usesLocalAgent())
            m_turnLink = connect(m_c.agentSessions, &AgentSessionWatcher::turnFinished, m_focus,
                                 &FocusContext::reportAgentTurn);
        m_c.agentSessions->start();
    }
    if (m_c.liveSessions)
        m_c.liveSessions->follow(true);
    m_model->setTurns({});
    m_model->setLastError(std::nullopt);
    emit activeChanged(true);
    if (usesLocalAgent()) {
        qCInfo(lcVoiceLayer) << "режим собеседника включён (мозг — агент на компьютере)";
        m_router->prewarm();
    } else {
        m_c.assistant->start();
        // A key pressed in the last two seconds (the shortcut's own, say) is told at the first check.
        if (m_c.keys)
            m_typingTimer.start();
        m_focus->follow();
        qCInfo(lcVoiceLayer) << "режим собеседника включён";
    }
    listen();
    m_focus->refresh();
}

void VoiceLayerController::stop(const QString& reason)
{
    if (!isActive())
        return;
    qCInfo(lcVoiceLayer).noquote() << "режим собеседника выключен:" << reason;
    m_turnCheck.stop();
    m_typingTimer.stop();
    m_c.systemVoice->stop();
    m_c.player->stop();
    setPhase(VoiceLayerPhase::off);
    m_c.recorder->stopRecording();
    m_c.wake->stop();
    ++m_wakeRetry;
    // A server speech cut off here is acknowledged still, on the link before it closes.
    acknowledgeSpeech();
    m_c.assistant->close();
    m_c.context->stop();
    if (m_c.agentSessions)
        m_c.agentSessions->stop();
    if (m_c.liveSessions)
        m_c.liveSessions->follow(false);
    m_router->stop();
    m_focus->stop();
    m_commands->stop();
    m_run = {};
    m_model->setPartial({});
    m_model->setLevel(0);
    m_model->setMuted(false);
    m_model->setWakeUnavailable(false);
    m_model->setHearing(false);
    m_model->setYourTurn(false);
    m_model->setSpokenText({});
    // The stopped agents' screenshots and other temporary files go once they have let go of them;
    // a layer started again before then has new agents working in the folder, and its own stop
    // cleans it.
    if (m_c.cleanScratch) {
        m_c.scheduler(std::chrono::milliseconds(kScratchCleanMs), this, [this, activation = m_activation] {
            if (!isActive() && activation == m_activation)
                m_c.cleanScratch();
        });
    }
    emit activeChanged(false);
}

void VoiceLayerController::resumeListening()
{
    if (m_model->phase() == VoiceLayerPhase::standby && !m_model->muted())
        listen();
}

void VoiceLayerController::listen()
{
    m_c.wake->stop();
    ++m_wakeRetry;
    if (m_model->muted()) {
        m_turnCheck.stop();
        setPhase(VoiceLayerPhase::standby);
        m_model->setPartial({});
        m_model->setLevel(0);
        speakNextAgentAnswer();
        return;
    }
    if (!m_run.queuedSpeeches.isEmpty()) {
        const QueuedSpeech next = m_run.queuedSpeeches.takeFirst();
        speakFromService(next.id, next.text, m_activation);
        return;
    }
    setPhase(VoiceLayerPhase::connecting);
    m_model->setPartial({});
    m_model->setHearing(false);
    m_turn.begin(now());
    m_c.recorder->prepareNewRecordingSession();
    openRecorder(m_activation);
}

QCoro::Task<> VoiceLayerController::openRecorder(quint64 activation)
{
    QPointer self(this);
    const auto token = co_await m_c.token();
    if (!self || !isActive() || activation != m_activation || m_model->phase() != VoiceLayerPhase::connecting)
        co_return;
    m_c.recorder->startRecording(token.value_or(QString()),
                                 m_c.language ? m_c.language() : QStringLiteral("auto"));
    if (!m_c.recorder->isRecording()) {
        // No token, no microphone: the reason is shown and the layer waits in standby, where
        // speaking (the wake detector) or a resume tries again, instead of pretending to listen.
        const auto error = m_c.recorder->errorMessage();
        const AgentNotice notice =
            AgentNotice::make(AgentTurnRef{std::nullopt, QStringLiteral("Kes")},
                              error.value_or(tr("Микрофон не включился")), tr("не слушаю"));
        m_run.micNotice = notice.id;
        m_commands->setNotice(notice, 0);
        setPhase(VoiceLayerPhase::standby);
        armWakeAfterFailure();
        co_return;
    }
    m_run.failedOpens = 0;
    dismissMicNotice();
    setPhase(VoiceLayerPhase::listening);
    // At once: an agent's answer that came meanwhile is spoken before the user says anything.
    m_turnCheck.start(0);
}

// The card stays while the microphone is off and goes once it records; a card shown since, of
// the assistant or an agent, stays its own lifetime.
void VoiceLayerController::dismissMicNotice()
{
    const std::optional<QUuid> shown = std::exchange(m_run.micNotice, std::nullopt);
    const auto notice = m_model->notice();
    if (shown && notice && notice->id == *shown)
        m_commands->dismissNotice();
}

void VoiceLayerController::transcriptChanged(const QString& text)
{
    if (m_model->phase() != VoiceLayerPhase::listening)
        return;
    m_model->setPartial(text);
    if (!m_turn.transcript(text, now()))
        return;
    scheduleTurnCheck();
    m_model->setHearing(true);
    m_model->setYourTurn(false);
    reportActivity(true);
}

void VoiceLayerController::amplitudeChanged(float level)
{
    if (m_model->phase() != VoiceLayerPhase::listening)
        return;
    m_model->setLevel(level);
    // The level is told every display frame, the same one again included; only voice moves the turn.
    if (!m_turn.isVoice(level))
        return;
    m_turn.level(level, now());
    scheduleTurnCheck();
}

void VoiceLayerController::speechFailed(const std::optional<QString>& message)
{
    if (!message || !isActive())
        return;
    m_model->setLastError(message);
    qCCritical(lcVoiceLayer).noquote() << "ошибка записи:" << *message;
}

void VoiceLayerController::checkTurn()
{
    if (m_model->phase() != VoiceLayerPhase::listening)
        return;
    if (!m_turn.heardSpeech() && !m_run.agentAnswers.isEmpty()) {
        speakNextAgentAnswer();
        return;
    }
    const qint64 at = now();
    switch (m_turn.check(at)) {
    case TurnDetector::Verdict::keepListening:
        scheduleTurnCheck();
        return;
    case TurnDetector::Verdict::endOfTurn:
        m_endOfTurnAt = at;
        qCInfo(lcVoiceLayer).noquote() << "конец реплики: тишина" << seconds(m_turn.quietFor(at)) << "с";
        finishTurn();
        return;
    case TurnDetector::Verdict::standby:
        m_turnCheck.stop();
        setPhase(VoiceLayerPhase::standby);
        m_model->setPartial({});
        m_model->setLevel(0);
        qCInfo(lcVoiceLayer) << "тишина" << m_turn.thresholds().idleTimeoutMs / 1000 << "с — жду агента";
        enterStandby(m_activation);
        return;
    }
}

void VoiceLayerController::scheduleTurnCheck()
{
    if (m_model->phase() != VoiceLayerPhase::listening)
        return;
    m_turnCheck.start(
        int(std::clamp<qint64>(m_turn.nextVerdictAt() - now(), 0, m_turn.thresholds().idleTimeoutMs + 1)));
}

QCoro::Task<> VoiceLayerController::enterStandby(quint64 activation)
{
    m_c.recorder->stopRecording();
    if (!isActive() || activation != m_activation || m_model->phase() != VoiceLayerPhase::standby ||
        m_model->muted())
        co_return;
    armWake();
}

void VoiceLayerController::armWakeAfterFailure()
{
    const int failures = ++m_run.failedOpens;
    if (failures == 1) {
        armWake();
        return;
    }
    const int doublings = std::min(failures - 2, 8);
    const auto delay =
        std::chrono::milliseconds(std::min(kWakeRetryFirstMs << doublings, kWakeRetryLongestMs));
    qCInfo(lcVoiceLayer) << "ожидание: снова слушаю микрофон через" << delay.count() << "мс";
    m_c.scheduler(delay, this, [this, retry = ++m_wakeRetry, activation = m_activation] {
        if (retry != m_wakeRetry || !isActive() || activation != m_activation ||
            m_model->phase() != VoiceLayerPhase::standby || m_model->muted())
            return;
        armWake();
    });
}

void VoiceLayerController::armWake()
{
    m_c.wake->start([self = QPointer(this)] {
        if (self)
            self->resumeListening();
    });
    m_model->setWakeUnavailable(!m_c.wake->isArmed());
}

QCoro::Task<> VoiceLayerController::finishTurn()
{
    QPointer self(this);
    const quint64 activation = m_activation;
    m_turnCheck.stop();
    setPhase(VoiceLayerPhase::thinking);
    reportActivity(false);
    const QString text = m_c.recorder->stopRecording().trimmed();
    const qint64 closedMs = now() - m_endOfTurnAt;
    if (text.isEmpty()) {
        qCInfo(lcVoiceLayer) << "пустая реплика — слушаю снова";
        listen();
        co_return;
    }
    qCInfo(lcVoiceLayer).noquote() << "реплика:" << text.size() << "симв. (STT закрыт за" << seconds(closedMs)
                                   << "с)";
    qCDebug(lcVoiceLayer).noquote() << "реплика:" << VoiceLogText::masked(text);
    m_commands->clearConfirm();
    // A local agent answers later, and listening goes on meanwhile.
    const auto answer = co_await m_router->ask(text);
    if (!self || !isActive() || activation != m_activation)
        co_return;
    if (!answer) {
        listen();
        co_return;
    }
    const qint64 latency = now() - m_endOfTurnAt;
    qCInfo(lcVoiceLayer).noquote() << "ответ готов через" << seconds(latency) << "с после конца реплики";
    m_model->appendTurn(
        VoiceLayerTurn::make(text, answer->text, double(latency) / 1000.0, m_model->focusContextKey()));
    m_commands->clearNoticeBeforeAnswer();
    if (answer->speakID)
        co_await sayAcknowledged(answer->text, *answer->speakID);
    else
        co_await say(answer->text);
    if (self && isActive() && activation == m_activation)
        listen();
}

QCoro::Task<> VoiceLayerController::sayAcknowledged(QString text, QString replyTo)
{
    QPointer self(this);
    m_run.unacknowledgedSpeech = replyTo;
    co_await say(text);
    if (self && m_run.unacknowledgedSpeech == replyTo)
        acknowledgeSpeech();
}

void VoiceLayerController::acknowledgeSpeech()
{
    if (const auto id = std::exchange(m_run.unacknowledgedSpeech, std::nullopt))
        m_c.assistant->speechDone(*id);
}

void VoiceLayerController::silence()
{
    ++m_silenceTicket;
    m_c.systemVoice->stop();
    m_c.player->stop();
}

QCoro::Task<> VoiceLayerController::say(QString text)
{
    QPointer self(this);
    const quint64 activation = m_activation;
    m_model->setSpokenText(text);
    setPhase(VoiceLayerPhase::speaking);
    const auto token = co_await m_c.token();
    if (!self || !isActive() || activation != m_activation)
        co_return;
    const quint64 silence = m_silenceTicket;
    const bool spoke = co_await m_c.player->speak(text, token.value_or(QString()));
    // Silenced before its first sound, a speech is not said by the other voice instead.
    if (spoke || !self || !isActive() || activation != m_activation || silence != m_silenceTicket)
        co_return;
    qCInfo(lcVoiceLayer) << "серверный голос недоступен — системный";
    co_await m_c.systemVoice->say(text);
}

void VoiceLayerController::reportActivity(bool speaking)
{
    if (usesLocalAgent() || !isActive() || speaking == m_run.sentSpeaking)
        return;
    m_run.sentSpeaking = speaking;
    m_c.assistant->activity(m_run.sentTyping, speaking);
}

void VoiceLayerController::checkTyping()
{
    if (!m_c.keys || usesLocalAgent() || !isActive()) {
        m_typingTimer.stop();
        return;
    }
    const bool typing = m_c.keys->isTyping();
    // Only typing can end by itself: while no key is pressed the checks rest, and the next press
    // (typingStarted) starts them again.
    if (!typing)
        m_typingTimer.stop();
    else if (!m_typingTimer.isActive())
        m_typingTimer.start();
    if (typing == m_run.sentTyping)
        return;
    m_run.sentTyping = typing;
    m_c.assistant->activity(typing, m_run.sentSpeaking);
}

void VoiceLayerController::serviceSpeech(const QString& id, const QString& text)
{
    if (text.isEmpty())
        return;
    qCDebug(lcVoiceLayer).noquote() << "speak:" << VoiceLogText::masked(text);
    const auto phase = m_model->phase();
    if (phase == VoiceLayerPhase::listening && !m_turn.heardSpeech()) {
        m_turnCheck.stop();
        m_c.recorder->stopRecording();
        speakFromService(id, text, m_activation);
        return;
    }
    if (phase == VoiceLayerPhase::standby) {
        m_c.wake->stop();
        speakFromService(id, text, m_activation);
        return;
    }
    m_run.queuedSpeeches.append(QueuedSpeech{id, text});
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

void VoiceLayerController::agentReplied(const QString& text, const QString& answer)
{
    const qint64 latency = now() - m_endOfTurnAt;
    qCInfo(lcVoiceLayer).noquote() << "ответ агента через" << seconds(latency) << "с после реплики";
    m_model->appendTurn(
        VoiceLayerTurn::make(text, answer, double(latency) / 1000.0, m_model->focusContextKey()));
    agentAnswered(answer);
    for (const auto& held : std::exchange(m_run.heldAnnouncements, {}))
        agentAnswered(held);
}

void VoiceLayerController::announce(const QString& text)
{
    if (!isActive())
        return;
    if (m_model->agentWorking())
        m_run.heldAnnouncements.append(text);
    else
        agentAnswered(text);
}

void VoiceLayerController::agentAnswered(const QString& text)
{
    if (!isActive() || text.isEmpty())
        return;
    m_run.agentAnswers.append(text);
    const auto phase = m_model->phase();
    if (phase == VoiceLayerPhase::standby || (phase == VoiceLayerPhase::listening && !m_turn.heardSpeech()))
        speakNextAgentAnswer();
}

void VoiceLayerController::speakNextAgentAnswer()
{
    const auto phase = m_model->phase();
    if (m_run.agentAnswers.isEmpty() ||
        (phase != VoiceLayerPhase::listening && phase != VoiceLayerPhase::standby))
        return;
    const QString text = m_run.agentAnswers.takeFirst();
    m_turnCheck.stop();
    m_c.wake->stop();
    m_commands->setNotice(std::nullopt, 0);
    speakAnswer(text, m_activation);
}

QCoro::Task<> VoiceLayerController::speakAnswer(QString text, quint64 activation)
{
    QPointer self(this);
    m_c.recorder->stopRecording();
    if (!isActive() || activation != m_activation)
        co_return;
    co_await say(text);
    if (self && isActive() && activation == m_activation)
        listen();
}

void VoiceLayerController::sendTyped(const QString& typed, const QStringList& files)
{
    if (!isActive())
        return;
    QString text = typed.trimmed();
    if (!files.isEmpty()) {
        if (text.isEmpty())
            text = tr("Посмотри файлы");
        text += QStringLiteral("\n\nФайлы (прочитай перед ответом):\n") + files.join(QLatin1Char('\n'));
    }
    if (text.isEmpty())
        return;
    qCInfo(lcVoiceLayer) << "текст из чёлки (" << files.size() << "файлов)";
    m_commands->clearConfirm();
    m_endOfTurnAt = now();
    typedTurn(text, m_activation);
}

// A typed text's answer waits for the user to be quiet, like a local agent's.
QCoro::Task<> VoiceLayerController::typedTurn(QString text, quint64 activation)
{
    QPointer self(this);
    const auto answer = co_await m_router->ask(text);
    if (!self || !isActive() || activation != m_activation || !answer)
        co_return;
    const qint64 latency = now() - m_endOfTurnAt;
    m_model->appendTurn(
        VoiceLayerTurn::make(text, answer->text, double(latency) / 1000.0, m_model->focusContextKey()));
    agentAnswered(answer->text);
}

void VoiceLayerController::stopTapped()
{
    if (m_router->agentWorks()) {
        // Its answers still waiting go; the interrupted reply is said.
        m_run.agentAnswers.clear();
        m_router->interruptAgent();
        return;
    }
    if (m_router->stopTasks()) {
        agentAnswered(tr("Остановил фоновые задачи."));
        return;
    }
    stop(QStringLiteral("стоп"));
}

void VoiceLayerController::toggleMute()
{
    if (!isActive())
        return;
    const bool muted = !m_model->muted();
    m_model->setMuted(muted);
    qCInfo(lcVoiceLayer).noquote() << "микрофон" << (muted ? "выключен" : "включён");
    if (!muted) {
        if (m_model->phase() == VoiceLayerPhase::standby)
            listen();
        return;
    }
    m_model->setHearing(false);
    m_c.wake->stop();
    const auto phase = m_model->phase();
    if (phase != VoiceLayerPhase::listening && phase != VoiceLayerPhase::connecting &&
        phase != VoiceLayerPhase::standby)
        return;
    m_turnCheck.stop();
    setPhase(VoiceLayerPhase::standby);
    m_model->setPartial({});
    m_model->setLevel(0);
    m_c.recorder->stopRecording();
}

QCoro::Task<QString> VoiceLayerController::debugSay(QString text)
{
    QPointer self(this);
    if (!isActive()) {
        start();
        co_await pauseFor(std::chrono::milliseconds(kDebugStartMs));
        if (!self)
            co_return QString();
    }
    m_commands->clearConfirm();
    co_return co_await m_router->brain().reply(std::move(text), m_model->turns());
}
