/*
 * Sends each utterance either to the server brain, whose answer is awaited and returned, or to a
 * local agent, whose answer arrives later as a signal. pickAgent() sets up the local agent, its
 * name and the task links, both on start() and on a switch. Two counters, m_activation and
 * m_generation, are copied when a turn begins and compared when it ends, which is how late replies
 * are recognised. A handoff text left by switchAgent() is consumed by whichever text reaches the
 * new agent first, asked or injected.
 */
#include "Services/VoiceLayer/BrainRouter.h"

#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Services/CodingAgents/Choice/KesHandoff.h"
#include "Services/CodingAgents/Sessions/AgentToolWork.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/VoiceLayer/AgentVoiceBrain.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <algorithm>

// The server brain is built from m_c, not from the parameter, which has been moved from by then;
// this needs m_c declared before m_serverBrain.
BrainRouter::BrainRouter(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_c(std::move(collaborators)),
      m_serverBrain(std::make_unique<AgentVoiceBrain>(m_c.context, m_c.assistant, m_c.focus))
{}

// Defined here because the header only forward-declares AgentVoiceBrain, and its unique_ptr needs
// the complete type to delete it.
BrainRouter::~BrainRouter() = default;

void BrainRouter::start()
{
    m_started = true;
    pickAgent();
}

void BrainRouter::stop()
{
    m_started = false;
    // m_started alone would not do: after a stop and a restart it is true again, and only the
    // number tells a reply begun in activation 0 from one of activation 1. It is raised before
    // cancel(), so a reply completing inside that call is already stale.
    ++m_activation;
    if (m_localAgent)
        m_localAgent->cancel();
    m_handoff.reset();
    m_inFlightUtterance.reset();
    if (m_c.tasks)
        m_c.tasks->shutdown();
    m_c.model.setRunningTasks(0);
    m_c.model.setAgentWorking(false);
}

VoiceLayerBrain& BrainRouter::brain()
{
    if (m_localAgent)
        return *m_localAgent;
    return *m_serverBrain;
}

void BrainRouter::prewarm()
{
    if (m_localAgent)
        m_localAgent->prewarm();
}

void BrainRouter::pickAgent()
{
    const auto choice = m_c.localAgent ? m_c.localAgent() : std::nullopt;
    if (!choice) {
        m_localAgent.reset();
        m_localAgentKind.clear();
        m_localAgentBrain.reset();
        m_usesOrchestrator = false;
        m_c.model.setAgentName(std::nullopt);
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
    // The same kind keeps the existing agent and its conversation. Returning here also avoids a
    // second wire(), which would emit every step and answer twice.
    if (m_localAgent && m_localAgentKind == choice->kind)
        return;
    // A missing or failing factory leaves no local agent and an empty kind, so brain() falls back
    // to the server and the next pickAgent() tries again.
    auto agent = choice->make ? choice->make() : nullptr;
    m_localAgent = std::move(agent);
    m_localAgentKind = m_localAgent ? choice->kind : QString();
    m_localAgentBrain = m_localAgent ? std::optional(choice->agent) : std::nullopt;
    // The orchestrator is "Kes" to the user; an agent alone goes by its short name.
    m_c.model.setAgentName(!m_localAgent ? std::nullopt
                           : m_usesOrchestrator
                               ? std::optional(QStringLiteral("Kes"))
                               : std::optional(KesBrainOption::option(choice->agent).shortName));
    if (m_localAgent)
        wire(*m_localAgent);
}

// Runs on every pick of an agent and every change of terminal tool, so it drops the earlier
// connections first; otherwise reports would be delivered once per call.
void BrainRouter::wireTasks()
{
    for (const QMetaObject::Connection& link : std::as_const(m_taskLinks))
        disconnect(link);
    m_taskLinks.clear();
    if (m_c.tasks) {
        m_taskLinks << connect(m_c.tasks, &KesTaskManager::stepReported, this,
                               [this](qint64 task, const QString& step) {
                                   emit stepReported(tr("Задача %1: %2").arg(task).arg(step));
                               });
        m_taskLinks << connect(m_c.tasks, &KesTaskManager::runningChanged, &m_c.model,
                               &VoiceLayerModel::setRunningTasks);
        m_taskLinks << connect(m_c.tasks, &KesTaskManager::notified, this, &BrainRouter::inject);
    }
    if (m_toolWork)
        m_taskLinks << connect(m_toolWork, &AgentToolWork::sessionNotice, this, &BrainRouter::inject);
}

void BrainRouter::linkTasks(bool linked)
{
    // Remembered even without a tool, so that setTerminalTool() can apply the same decision to one
    // that comes later.
    m_tasksLinked = linked && m_c.tasks;
    if (m_toolWork)
        m_toolWork->setTasks(m_tasksLinked ? m_c.tasks : nullptr);
}

void BrainRouter::setTerminalTool(AgentToolWork* work)
{
    // The tool being replaced loses its task manager first, since linkTasks() reaches only the
    // current one.
    if (m_toolWork && m_toolWork != work)
        m_toolWork->setTasks(nullptr);
    m_toolWork = work;
    linkTasks(m_tasksLinked);
    wireTasks();
}

void BrainRouter::inject(const QString& text)
{
    // Tested before the handoff is taken: a dropped text must not use it up.
    if (!m_started || !m_localAgent)
        return;
    const auto handoff = takeHandoff();
    m_localAgent->inject(handoff ? *handoff + QStringLiteral("\n\n") + text : text);
}

void BrainRouter::wire(KesAgentBrain& agent)
{
    QPointer self(this);
    QPointer<KesAgentBrain> source(&agent);
    const quint64 generation = m_generation;
    // A retired agent stays alive and connected, so its signals still arrive here. One wired at
    // generation 0 fails the test once a switch has raised the number to 1.
    const auto current = [self, source, generation] {
        return self && source && self->m_generation == generation && self->m_localAgent.get() == source;
    };
    connect(&agent, &KesAgentBrain::stepReported, this, [self, current](const QString& text) {
        if (current())
            emit self->stepReported(text);
    });
    connect(&agent, &KesAgentBrain::answeredUnasked, this, [self, current](const QString& text) {
        if (current())
            emit self->answeredUnasked(text);
    });
}

std::optional<QString> BrainRouter::takeHandoff()
{
    // Empties the member while returning it, so a handoff is sent once.
    return std::exchange(m_handoff, std::nullopt);
}

QCoro::Task<std::optional<BrainRouter::Answer>> BrainRouter::ask(QString text)
{
    if (m_localAgent) {
        askAgent(text);
        co_return std::nullopt;
    }
    QPointer self(this);
    const QString answer = co_await m_serverBrain->reply(text, m_c.model.turns());
    // The router may be gone after the wait, so self is tested before m_serverBrain is touched
    // again. An empty answer counts as none.
    if (!self || answer.isEmpty())
        co_return std::nullopt;
    co_return Answer{answer, m_serverBrain->lastSpeakID()};
}

void BrainRouter::askAgent(const QString& text)
{
    const auto handoff = takeHandoff();
    const QString prompt = handoff ? *handoff + QStringLiteral("\n\nРеплика пользователя: ") + text : text;
    // One reply is awaited at a time: a text arriving meanwhile joins the running turn, and
    // m_inFlightUtterance keeps the one that began it. The recorded turn holds the user's text
    // without the handoff.
    if (m_c.model.agentWorking()) {
        qCInfo(lcVoiceLayer) << "фраза во время работы агента — досылаю";
        m_localAgent->followUp(prompt);
        m_c.model.appendTurn(VoiceLayerTurn::make(text, QStringLiteral("…"), 0, m_c.model.focusContextKey()));
        return;
    }
    m_c.model.setAgentWorking(true);
    m_inFlightUtterance = text;
    awaitAgentReply(QPointer<KesAgentBrain>(m_localAgent.get()), text, prompt, m_activation, m_generation);
}

// Text and prompt are taken by value because the coroutine outlives askAgent(), whose references
// may be gone when it resumes.
QCoro::Task<> BrainRouter::awaitAgentReply(QPointer<KesAgentBrain> agent, QString text, QString prompt,
                                           quint64 activation, quint64 generation)
{
    QPointer self(this);
    const QList<VoiceLayerTurn> history = m_c.model.turns();
    if (!agent)
        co_return;
    const QString answer = co_await agent->reply(prompt, history);
    // A stale reply leaves the working flag and the utterance alone, as they may already belong to
    // a newer turn.
    if (!self || !m_started || activation != m_activation || generation != m_generation)
        co_return;
    // Cleared before the signal, so a slot that asks again at once starts a new turn, not a
    // follow-up.
    m_inFlightUtterance.reset();
    m_c.model.setAgentWorking(false);
    emit replied(text, answer);
}

bool BrainRouter::agentWorks() const
{
    return m_localAgent && m_c.model.agentWorking();
}

void BrainRouter::interruptAgent()
{
    if (!m_localAgent)
        return;
    qCInfo(lcVoiceLayer) << "стоп: прерываю работу агента";
    // The working flag is not cleared here; awaitAgentReply() does that when the interrupted reply
    // completes.
    m_localAgent->interrupt();
}

bool BrainRouter::stopTasks()
{
    // m_usesOrchestrator is set only when a task manager exists, so the pointer needs no test. A
    // solo agent gets false even while earlier tasks run.
    if (!m_usesOrchestrator || m_c.tasks->runningCount() == 0)
        return false;
    qCInfo(lcVoiceLayer) << "стоп: останавливаю фоновые задачи (" << m_c.tasks->runningCount() << ")";
    m_c.tasks->stopAll();
    return true;
}

bool BrainRouter::switchAgent()
{
    if (!m_started || !m_localAgent || !m_c.localAgent)
        return false;
    const auto choice = m_c.localAgent();
    if (!choice)
        return false;
    const QString from =
        m_localAgentBrain ? KesBrainOption::option(*m_localAgentBrain).name : tr("другой агент");
    // Read before the reset below: an utterance still unanswered is asked again of the new agent.
    const auto pending = m_c.model.agentWorking() ? m_inFlightUtterance : std::nullopt;
    // The agent is moved out and the generation raised before interrupt() and cancel(), so
    // anything it reports from within them is dropped. The empty pointer also makes pickAgent()
    // build a new agent even for the same kind.
    auto old = std::move(m_localAgent);
    ++m_generation;
    m_c.model.setAgentWorking(false);
    m_inFlightUtterance.reset();
    old->interrupt();
    old->cancel();
    // The old agent's reply still has to complete: the agent is kept (the last few of them).
    m_retiredAgents.push_back(std::move(old));
    // With four kept, retiring a fifth destroys the oldest.
    if (m_retiredAgents.size() > kRetiredAgents)
        m_retiredAgents.erase(m_retiredAgents.begin());
    m_localAgentKind.clear();
    pickAgent();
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
    m_handoff =
        KesHandoff::text(from, to, m_c.model.turns(),
                         anyTasks ? std::optional(m_c.tasks->status()) : std::nullopt, watching, pending);
    m_localAgent->prewarm();
    emit stepReported(tr("Теперь отвечает %1").arg(m_usesOrchestrator ? tr("Kes на %1").arg(to) : to));
    // Comes after m_handoff is set, so the repeated utterance carries the conversation with it;
    // with the working flag cleared above, it starts a turn of its own. With nothing pending, the
    // handoff waits for the next text.
    if (pending)
        askAgent(*pending);
    return true;
}
