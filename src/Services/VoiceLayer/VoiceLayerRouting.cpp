// The voice layer's brains: the local agent's routing and switching, answers waiting to be spoken,
// typed input, stop and mute.
#include "Services/VoiceLayer/AgentVoiceBrain.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/AssistantCommands.h"
#include "Services/VoiceLayer/SpeechPlayer.h"
#include "Services/VoiceLayer/SystemVoice.h"
#include "Services/VoiceLayer/VoiceLayerController.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"
#include "Services/VoiceLayer/VoiceLogText.h"
#include "Services/VoiceLayer/VoiceWake.h"

#include "Services/CodingAgents/Choice/KesHandoff.h"
#include "Services/CodingAgents/Sessions/AgentToolWork.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/ContextEngine/SecretMasker.h"
#include "Services/Recording/SpeechRecordingService.h"

#include <algorithm>

// Reads the current choice and brings the local agent and its task links in line with it. An agent
// of the same kind is kept, so a repeated call doesn't replace it; switchAgent() gets a new one by
// moving the old one out first.
void VoiceLayerController::pickAgent()
{
    const auto choice = m_c.localAgent ? m_c.localAgent() : std::nullopt;
    if (!choice) {
        m_localAgent.reset();
        m_localAgentKind.clear();
        m_localAgentBrain.reset();
        m_usesOrchestrator = false;
        m_model->setAgentName(std::nullopt);
        linkTasks(false);
        return;
    }
    // An orchestrator hands work to background tasks; a solo agent keeps reaching the tasks an
    // earlier orchestrator started until they end.
    m_usesOrchestrator = choice->orchestrator && m_c.tasks;
    if (m_usesOrchestrator)
        m_c.tasks->agent = choice->agent;
    linkTasks(m_usesOrchestrator || (m_c.tasks && m_c.tasks->runningCount() > 0));
    wireTasks();
    // The task links above are renewed even when the agent itself stays.
    if (m_localAgent && m_localAgentKind == choice->kind)
        return;
    // A missing or failing factory leaves no agent: kind, brain and name are cleared below, and
    // typed text then goes to the server brain.
    auto agent = choice->make ? choice->make() : nullptr;
    m_localAgent = std::move(agent);
    m_localAgentKind = m_localAgent ? choice->kind : QString();
    m_localAgentBrain = m_localAgent ? std::optional(choice->agent) : std::nullopt;
    // The orchestrator is "Kes" to the user; an agent alone goes by its short name.
    m_model->setAgentName(!m_localAgent ? std::nullopt
                          : m_usesOrchestrator
                              ? std::optional(QStringLiteral("Kes"))
                              : std::optional(KesBrainOption::option(choice->agent).shortName));
    if (m_localAgent)
        wire(*m_localAgent);
}

// Drops the connections made earlier and makes them anew, so it can follow each change of agent or
// tool without a notice arriving twice.
void VoiceLayerController::wireTasks()
{
    for (const QMetaObject::Connection& link : std::as_const(m_taskLinks))
        disconnect(link);
    m_taskLinks.clear();
    if (m_c.tasks) {
        m_taskLinks << connect(m_c.tasks, &KesTaskManager::stepReported, this,
                               [this](qint64 task, const QString& step) {
                                   m_commands->showStep(tr("Задача %1: %2").arg(task).arg(step));
                               });
        m_taskLinks << connect(m_c.tasks, &KesTaskManager::runningChanged, m_model,
                               &VoiceLayerModel::setRunningTasks);
        m_taskLinks << connect(m_c.tasks, &KesTaskManager::notified, this,
                               &VoiceLayerController::injectToAgent);
    }
    if (m_toolWork)
        m_taskLinks << connect(m_toolWork, &AgentToolWork::sessionNotice, this,
                               &VoiceLayerController::injectToAgent);
}

void VoiceLayerController::linkTasks(bool linked)
{
    // Remembered as well as applied, so that setTerminalTool() can give a tool set later the same
    // link.
    m_tasksLinked = linked && m_c.tasks;
    if (m_toolWork)
        m_toolWork->setTasks(m_tasksLinked ? m_c.tasks : nullptr);
}

void VoiceLayerController::setTerminalTool(AgentToolWork* work)
{
    // The tool being replaced loses its tasks first; after the assignment it could no longer be
    // reached from here.
    if (m_toolWork && m_toolWork != work) {
        m_toolWork->setTasks(nullptr);
    }
    m_toolWork = work;
    linkTasks(m_tasksLinked);
    wireTasks();
}

void VoiceLayerController::injectToAgent(const QString& text)
{
    if (!isActive() || !m_localAgent)
        return;
    // Taken after the checks above, so a notice that is dropped doesn't use up the handoff.
    const auto handoff = takeHandoff();
    m_localAgent->inject(handoff ? *handoff + QStringLiteral("\n\n") + text : text);
}

void VoiceLayerController::wire(KesAgentBrain& agent)
{
    QPointer self(this);
    QPointer<KesAgentBrain> source(&agent);
    const quint64 generation = m_brainGeneration;
    // An agent set aside by switchAgent() lives on and may still report. Its steps and answers are
    // dropped, because the generation has moved on and it is no longer m_localAgent.
    const auto current = [self, source, generation] {
        return self && source && self->m_brainGeneration == generation && self->m_localAgent.get() == source;
    };
    agent.setOnStep([self, current](const QString& text) {
        if (current())
            self->m_commands->showStep(text);
    });
    agent.setOnAnswer([self, current](const QString& text) {
        if (current())
            self->agentAnswered(text);
    });
}

// Reading empties it, so a new agent gets the handoff once, in front of whichever comes first: a
// phrase or an injected notice.
std::optional<QString> VoiceLayerController::takeHandoff()
{
    return std::exchange(m_handoff, std::nullopt);
}

void VoiceLayerController::askAgent(const QString& text, quint64 activation, bool relisten)
{
    if (!m_localAgent)
        return;
    const auto handoff = takeHandoff();
    const QString prompt = handoff ? *handoff + QStringLiteral("\n\nРеплика пользователя: ") + text : text;
    if (m_model->agentWorking()) {
        qCInfo(lcVoiceLayer) << "фраза во время работы агента — досылаю";
        // No reply is awaited for a follow-up, so its turn is recorded at once with "…" for the
        // answer and 0 for the latency.
        m_localAgent->followUp(prompt);
        m_model->appendTurn(VoiceLayerTurn::make(text, QStringLiteral("…"), 0, m_model->focusContextKey()));
    } else {
        // Both are set before the call below: the coroutine runs at once up to its first wait, and
        // clears them when the reply is there. The phrase is kept without the handoff, since
        // switchAgent() may have to ask it again with a new one.
        m_model->setAgentWorking(true);
        m_inFlightUtterance = text;
        awaitAgentReply(QPointer<KesAgentBrain>(m_localAgent.get()), text, prompt, activation,
                        m_brainGeneration);
    }
    if (relisten)
        listen();
}

// Takes its arguments by value, because it outlives the call that started it. The activation and
// generation of that moment tell it later whether its answer is still wanted.
QCoro::Task<> VoiceLayerController::awaitAgentReply(QPointer<KesAgentBrain> agent, QString text,
                                                    QString prompt, quint64 activation, quint64 generation)
{
    QPointer self(this);
    const QList<VoiceLayerTurn> history = m_model->turns();
    if (!agent)
        co_return;
    const QString answer = co_await agent->reply(prompt, history);
    // During the wait the controller may have been destroyed, stopped, started anew or given
    // another agent. The working flag and the phrase in flight may then belong to a newer
    // question, so they are left alone.
    if (!self || !isActive() || activation != m_activation || generation != m_brainGeneration)
        co_return;
    m_inFlightUtterance.reset();
    m_model->setAgentWorking(false);
    // Counted in milliseconds from the end of the user's turn: 10000 to 12340 gives 2340, logged
    // as 2.34 seconds.
    const qint64 latency = now() - m_endOfTurnAt;
    qCInfo(lcVoiceLayer).noquote() << "ответ агента через"
                                   << QString::number(double(latency) / 1000.0, 'f', 2) << "с после реплики";
    m_model->appendTurn(
        VoiceLayerTurn::make(text, answer, double(latency) / 1000.0, m_model->focusContextKey()));
    // The agent's own answer is queued first and the announcements held back during its work
    // follow. An empty answer is recorded as a turn but not spoken.
    agentAnswered(answer);
    for (const auto& held : std::exchange(m_heldAnnouncements, {}))
        agentAnswered(held);
}

// Queues a text for speaking, but holds it while the agent works, so that it doesn't get ahead of
// the answer; awaitAgentReply() releases it.
void VoiceLayerController::announce(const QString& text)
{
    if (!isActive())
        return;
    if (m_model->agentWorking())
        m_heldAnnouncements.append(text);
    else
        agentAnswered(text);
}

void VoiceLayerController::agentAnswered(const QString& text)
{
    if (!isActive() || text.isEmpty())
        return;
    m_agentAnswers.append(text);
    const auto phase = m_model->phase();
    // Speaks at once only if that interrupts nobody: in standby, or while listening before any
    // speech was heard. Otherwise the text stays queued for a later speakNextAgentAnswer().
    if (phase == VoiceLayerPhase::standby || (phase == VoiceLayerPhase::listening && !m_turn.heardSpeech()))
        speakNextAgentAnswer();
}

void VoiceLayerController::speakNextAgentAnswer()
{
    const auto phase = m_model->phase();
    if (m_agentAnswers.isEmpty() ||
        (phase != VoiceLayerPhase::listening && phase != VoiceLayerPhase::standby))
        return;
    const QString text = m_agentAnswers.takeFirst();
    m_tick.stop();
    // Stopped before speaking, so that the spoken answer can't set off the wake detector.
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
    // Speaking takes a while, and the layer may have been stopped or started anew meanwhile; an
    // old activation must not begin to listen again.
    if (self && isActive() && activation == m_activation)
        listen();
}

// Replaces the agent in mid-conversation: the old one is interrupted and set aside, the new one is
// picked, a handoff is prepared for it, and a phrase still unanswered is asked again.
bool VoiceLayerController::switchAgent()
{
    if (!isActive() || !m_localAgent || !m_c.localAgent)
        return false;
    const auto choice = m_c.localAgent();
    if (!choice)
        return false;
    const QString from =
        m_localAgentBrain ? KesBrainOption::option(*m_localAgentBrain).name : tr("другой агент");
    // Read before the working flag and the phrase are cleared below.
    const auto pending = m_model->agentWorking() ? m_inFlightUtterance : std::nullopt;
    auto old = std::move(m_localAgent);
    // Raised before the old agent is interrupted, so that anything it still reports, and the reply
    // it completes, fails the generation checks.
    ++m_brainGeneration;
    m_model->setAgentWorking(false);
    m_inFlightUtterance.reset();
    old->interrupt();
    old->cancel();
    // The old agent's reply still has to complete: the agent is kept (the last few of them).
    m_retiredAgents.push_back(std::move(old));
    // One agent is added per switch, so removing the oldest one is enough to keep the limit.
    if (m_retiredAgents.size() > kRetiredAgents)
        m_retiredAgents.erase(m_retiredAgents.begin());
    m_localAgentKind.clear();
    pickAgent();
    // The old agent is already set aside here, so this failure leaves the layer without a local
    // agent.
    if (!m_localAgent)
        return false;
    const QString to = KesBrainOption::option(choice->agent).name;
    const int running = m_c.tasks ? m_c.tasks->runningCount() : 0;
    qCInfo(lcVoiceLayer).noquote() << "смена агента на лету:" << from << "→" << to << ", задач в работе"
                                   << running;
    const bool anyTasks = m_c.tasks && !m_c.tasks->tasks().isEmpty();
    QStringList watching;
    if (m_toolWork) {
        for (const auto& watch : m_toolWork->watches().watches())
            watching.append(watch.project);
    }
    std::sort(watching.begin(), watching.end());
    // Only stored here; it travels with the first phrase or notice the new agent gets.
    m_handoff =
        KesHandoff::text(from, to, m_model->turns(),
                         anyTasks ? std::optional(m_c.tasks->status()) : std::nullopt, watching, pending);
    m_localAgent->prewarm();
    m_commands->showStep(
        tr("Теперь отвечает %1").arg(m_usesOrchestrator ? QStringLiteral("Kes на ") + to : to));
    // The working flag was cleared above, so the phrase is asked as a new question and not as a
    // follow-up, with the handoff in front.
    if (pending)
        askAgent(*pending, m_activation, false);
    return true;
}

void VoiceLayerController::sendTyped(const QString& typed, const QStringList& files)
{
    if (!isActive())
        return;
    QString text = typed.trimmed();
    // With files and no text a default request is used, so the text can be empty below only
    // without files. Two files give the request, a blank line, the heading and one path per line.
    if (!files.isEmpty()) {
        if (text.isEmpty())
            text = tr("Посмотри файлы");
        text += QStringLiteral("\n\nФайлы (прочитай перед ответом):\n") + files.join(QLatin1Char('\n'));
    }
    if (text.isEmpty())
        return;
    qCInfo(lcVoiceLayer) << "текст из чёлки (" << files.size() << "файлов)";
    m_commands->clearConfirm();
    // Typed text has no end of speech, so latency is counted from sending.
    m_endOfTurnAt = now();
    if (m_localAgent) {
        askAgent(text, m_activation, false);
        return;
    }
    typedServerTurn(text, m_activation);
}

QCoro::Task<> VoiceLayerController::typedServerTurn(QString text, quint64 activation)
{
    QPointer self(this);
    const QList<VoiceLayerTurn> history = m_model->turns();
    const QString answer = co_await m_serverBrain->reply(text, history);
    // An empty answer leaves no turn here, unlike in awaitAgentReply().
    if (!self || !isActive() || activation != m_activation || answer.isEmpty())
        co_return;
    const qint64 latency = now() - m_endOfTurnAt;
    m_model->appendTurn(
        VoiceLayerTurn::make(text, answer, double(latency) / 1000.0, m_model->focusContextKey()));
    agentAnswered(answer);
}

// Stops one thing per tap, the nearest first: the agent's current work, then the background tasks,
// then the layer itself. With both agent and tasks busy, it takes a third tap to end the layer,
// once each has stopped.
void VoiceLayerController::stopTapped()
{
    if (m_localAgent && m_model->agentWorking()) {
        qCInfo(lcVoiceLayer) << "стоп: прерываю работу агента";
        // Answers still waiting are dropped too. The working flag stays set until the interrupted
        // reply completes in awaitAgentReply().
        m_agentAnswers.clear();
        m_localAgent->interrupt();
        return;
    }
    // The tasks need no null check of their own, as pickAgent() sets the flag only when they
    // exist.
    if (m_usesOrchestrator && m_c.tasks->runningCount() > 0) {
        qCInfo(lcVoiceLayer) << "стоп: останавливаю фоновые задачи (" << m_c.tasks->runningCount() << ")";
        m_c.tasks->stopAll();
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
        // Only standby has to be left by hand; in the other phases clearing the flag is enough
        // here.
        if (m_model->phase() == VoiceLayerPhase::standby)
            listen();
        return;
    }
    m_model->setHearing(false);
    // Stopped so that a voice can't wake the layer while it is muted.
    m_c.wake->stop();
    const auto phase = m_model->phase();
    // In the remaining phases, such as while an answer is being spoken, muting doesn't cut off
    // what is going on.
    if (phase != VoiceLayerPhase::listening && phase != VoiceLayerPhase::connecting &&
        phase != VoiceLayerPhase::standby)
        return;
    m_tick.stop();
    setPhase(VoiceLayerPhase::standby);
    m_model->setPartial({});
    m_model->setLevel(0);
    m_c.recorder->stopRecording();
}
