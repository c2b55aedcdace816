/*
 * Holds a spoken conversation with a Grok agent process by exchanging JSON messages, one per line.
 * A text goes through prompt(), which starts the process if needed and holds the text until the
 * agent session is ready; streamed updates then gather in m_segment, and the response to the
 * prompt is turned into a sentence and delivered. One prompt runs at a time, and texts that arrive
 * meanwhile wait in m_queued until deliver() sends them on. Processes given up move to m_closing,
 * so callbacks compare their session with m_proc to tell the current process from an old one.
 */
#include "Services/CodingAgents/Drivers/Grok/GrokACPBrain.h"

#include "Core/Base/LogCategory.h"
#include "Services/CodingAgents/Drivers/Grok/GrokACPMessage.h"
#include "Services/CodingAgents/Drivers/Grok/GrokText.h"
#include "Services/CodingAgents/Drivers/Speakable.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QTimer>

#include <QJsonDocument>
#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcGrokACP, "GrokACP")

using GrokText::failureMessage;

GrokACPBrain::GrokACPBrain(AgentRole role, ChildProcessLauncher& processes, Starter starter,
                           ShellPolicy policy, Vault vault)
    : m_role(role), m_processes(processes), m_starter(std::move(starter)), m_policy(std::move(policy)),
      m_vault(std::move(vault))
{}

GrokACPBrain::~GrokACPBrain()
{
    // Ends a reply that is still awaited with an empty answer, as cancel() does.
    m_reply.finish(QString());
}

void GrokACPBrain::setJournal(Journal journal, RawJournal raw)
{
    m_journal = std::move(journal);
    m_rawJournal = std::move(raw);
}

// Does nothing until setJournal() has supplied a journal, so callers need no check of their own.
void GrokACPBrain::note(const QString& event, const QVariantMap& fields) const
{
    if (m_journal) {
        m_journal(event, fields);
    }
}

// Returns a sentence to tell the user when the start failed, or none when a process runs. None
// does not mean the agent can take a prompt yet: the handshake (initialize, then session/new or
// session/load, then the model) goes on in callbacks, and m_ready turns true only at its end.
std::optional<QString> GrokACPBrain::ensureStarted()
{
    if (isRunning()) {
        return std::nullopt;
    }
    // Asked anew for each process, so a change in the vault takes effect at the next start.
    const std::optional<KesMemory> memory = m_vault ? m_vault() : std::nullopt;
    std::variant<GrokStart, QString> made = m_starter(m_role, taskID(), memory);
    if (const auto* sentence = std::get_if<QString>(&made)) {
        return *sentence;
    }
    if (memory) {
        // A vault that cannot be prepared is only logged; the agent starts all the same.
        if (const auto prepared = memory->prepare(); !prepared) {
            qCWarning(lcGrokACP, "память не подготовлена: %s", qUtf8Printable(prepared.error()));
        }
        // One note per conversation, not per process.
        if (!m_note && m_role != AgentRole::executor) {
            m_note = memory->newSessionNote(QDateTime::currentDateTime());
        }
    }
    const GrokStart start = std::get<GrokStart>(std::move(made));
    if (m_proc) {
        m_proc->stop();
        m_closing.retire(std::move(m_proc));
    }
    m_proc = std::make_unique<ClaudeSession>(m_processes);
    ClaudeSession* session = m_proc.get();
    // Both handlers carry the session they belong to, because they stay in place when the process
    // moves from m_proc to m_closing to write its memory summary.
    session->onRawLine = [this, session](const QByteArray& line) { received(line, session); };
    session->onExit = [this, session](const ChildExit& exit, const QString& tail) {
        exited(session, exit, tail);
    };
    session->start(start.launch);
    m_ready = false;
    // exited() keeps m_sessionID, so the start after a crash loads the same session and the
    // conversation goes on. The first start, or one after cancel(), finds no id and asks for a new
    // session.
    const bool loading = m_sessionID.has_value();
    qCInfo(lcGrokACP, "grok agent запущен (%s)", loading ? "продолжение" : "новая сессия");
    // The session may be asked for only once initialize has been answered, hence the nesting.
    // `start` is captured by value, since the callbacks run after this function has returned.
    request(QStringLiteral("initialize"), GrokACP::initializeParams(), *session,
            [this, session, start, loading](const QJsonObject&) {
                // The process was replaced or let go while the answer was on its way; going on
                // would set up a session nobody uses.
                if (m_proc.get() != session) {
                    return;
                }
                const QString method =
                    loading ? QStringLiteral("session/load") : QStringLiteral("session/new");
                request(method, GrokACP::sessionParams(start.launch.workDir, start.systemPrompt, m_sessionID),
                        *session, [this, session, start, loading](const QJsonObject& response) {
                            sessionMade(session, response, start, loading);
                        });
            });
    return std::nullopt;
}

// Takes the answer to session/new or session/load. A session id in it is adopted; a load answered
// without one keeps the old id; a failed load falls back to session/new; a failed session/new
// fails the turn.
void GrokACPBrain::sessionMade(ClaudeSession* session, const QJsonObject& response, const GrokStart& start,
                               bool loading)
{
    if (m_proc.get() != session) {
        return;
    }
    const QJsonValue made =
        response.value(QStringLiteral("result")).toObject().value(QStringLiteral("sessionId"));
    const bool answered =
        response.contains(QStringLiteral("result")) && !response.contains(QStringLiteral("error"));
    if (made.isString()) {
        m_sessionID = made.toString();
    } else if (loading && answered) {
        // The answer to session/load names no session: the loaded one keeps the id it was asked by.
    } else if (loading) {
        // The kept session is gone: a new one takes the conversation on.
        qCWarning(lcGrokACP, "grok: сессия не загрузилась — новая");
        m_sessionID.reset();
        // Passes false for `loading`, so a second failure ends in the branch below instead of
        // asking for new sessions forever.
        request(
            QStringLiteral("session/new"),
            GrokACP::sessionParams(start.launch.workDir, start.systemPrompt, {}), *session,
            [this, session, start](const QJsonObject& next) { sessionMade(session, next, start, false); });
        return;
    } else {
        m_sessionID.reset();
    }
    if (!m_sessionID) {
        qCWarning(lcGrokACP, "grok: сессия не создана — %s",
                  QJsonDocument(response.value(QStringLiteral("error")).toObject())
                      .toJson(QJsonDocument::Compact)
                      .constData());
        // Prompts held for this session fail now and are never sent later.
        m_whenReady.clear();
        deliver(tr("Не получилось запустить Grok."));
        return;
    }
    // Held prompts wait for the answer to the model choice, so the first one already runs after
    // it. The answer's content is not looked at: an error does not stop the conversation.
    if (start.model) {
        request(QStringLiteral("session/set_config_option"),
                {{QStringLiteral("sessionId"), *m_sessionID},
                 {QStringLiteral("configId"), QStringLiteral("model")},
                 {QStringLiteral("value"), *start.model}},
                *session, [this, session](const QJsonObject&) {
                    if (m_proc.get() == session) {
                        markReady();
                    }
                });
        return;
    }
    markReady();
}

// The flag is set and the list emptied before the actions run, so a prompt made meanwhile is sent
// directly and does not grow the list being walked.
void GrokACPBrain::markReady()
{
    m_ready = true;
    const std::vector<std::function<void()>> waiting = std::exchange(m_whenReady, {});
    for (const auto& action : waiting) {
        action();
    }
}

// The number keeps growing across processes, so answers from two of them cannot be confused: if
// the old process was last asked 7, the new one's initialize is 8. The responder is stored under
// that number before the line is written.
void GrokACPBrain::request(const QString& method, const QJsonObject& params, ClaudeSession& session,
                           Responder then)
{
    const qint64 id = ++m_nextID;
    m_responders.insert(id, std::move(then));
    session.sendJSON(GrokACP::request(id, method, params));
}

void GrokACPBrain::received(const QByteArray& line, ClaudeSession* session)
{
    const GrokACP::Incoming incoming = GrokACP::read(line);
    using Kind = GrokACP::Incoming::Kind;
    if (incoming.kind == Kind::Ignored) {
        return;
    }
    if (m_rawJournal) {
        m_rawJournal(line);
    }
    switch (incoming.kind) {
    case Kind::Response:
        // Taking the responder out makes it run once at most; an answer with an unknown or already
        // used number gives an empty one and is dropped.
        if (const Responder responder = m_responders.take(*incoming.id)) {
            responder(incoming.message);
        }
        return;
    case Kind::Permission: {
        const GrokACP::PermissionAnswer answer = GrokACP::answerPermission(
            incoming.requestID, incoming.params, m_role == AgentRole::orchestrator, m_policy);
        // The request is answered on the session that asked, whichever it is, but only a denial in
        // the current process is remembered. One from a process writing its summary would
        // otherwise make the present turn look denied and retry it.
        if (!answer.allowed && session == m_proc.get()) {
            m_deniedCommand = answer.denied;
            QVariantMap denial{{QStringLiteral("command"), answer.denied}};
            if (!answer.reason.isEmpty()) {
                denial.insert(QStringLiteral("reason"), answer.reason);
            }
            note(QStringLiteral("denied"), denial);
        }
        session->sendJSON(answer.message);
        return;
    }
    case Kind::Unsupported:
        session->sendJSON(GrokACP::unsupported(incoming.requestID, incoming.method));
        return;
    case Kind::Update:
        // Text and tool calls of a process being closed, or of another session, must not mix into
        // the current answer.
        if (session == m_proc.get() && incoming.sessionID == m_sessionID) {
            handle(incoming.update);
        }
        return;
    case Kind::Ignored:
    case Kind::Stray:
        return;
    }
}

// Splits the agent's text at its tool calls. For text "A", a tool call, then text "B", "A" is
// reported as a step and kept in m_lastSegment, while "B" stays in m_segment and becomes the
// answer.
void GrokACPBrain::handle(const QJsonObject& update)
{
    const GrokACP::UpdateStep step = GrokACP::step(update);
    if (step.kind == GrokACP::UpdateStep::Kind::Text) {
        m_segment += step.text;
        return;
    }
    if (step.kind != GrokACP::UpdateStep::Kind::ToolCall) {
        return;
    }
    // Blank text does not replace m_lastSegment, so after several tool calls in a row the last
    // real words are still there for sentence().
    if (!m_segment.trimmed().isEmpty()) {
        m_lastSegment = m_segment;
        if (m_promptRunning) {
            reportStep(m_segment.trimmed());
        }
    }
    m_segment.clear();
    ++m_steps;
    if (m_promptRunning) {
        reportStep(step.text.trimmed());
    }
    // The call that goes past the limit triggers the cancel: with a limit of 3 it would be the
    // fourth. The flag keeps further calls, which may arrive before the agent stops, from sending
    // it again, and lets sentence() explain the ending.
    if (m_steps > kMaxSteps && !m_stepLimitHit && m_sessionID) {
        m_stepLimitHit = true;
        qCInfo(lcGrokACP, "grok: больше %d шагов — отменяю ход", kMaxSteps);
        sendCancel();
    }
}

// A notification has no answer of its own. The turn ends when the pending session/prompt is
// answered, so the running state is left alone here.
void GrokACPBrain::sendCancel()
{
    if (m_proc && m_sessionID) {
        m_proc->sendJSON(GrokACP::notification(QStringLiteral("session/cancel"),
                                               {{QStringLiteral("sessionId"), *m_sessionID}}));
    }
}

QCoro::Task<QString> GrokACPBrain::reply(QString utterance, QList<VoiceLayerTurn>)
{
    // Registered before prompt(), which may deliver a failure at once, for example when the
    // starter returns a sentence.
    QFuture<QString> answer = m_reply.await(utterance);
    // Each utterance may have one retry after a denied command.
    m_retriedDenial = false;
    note(QStringLiteral("utterance"), {{QStringLiteral("text"), utterance}});
    if (m_promptRunning) {
        m_queued.append(utterance);
    } else {
        prompt(utterance);
    }
    co_return co_await answer;
}

void GrokACPBrain::followUp(QString text)
{
    note(QStringLiteral("followUp"), {{QStringLiteral("text"), text}});
    if (m_promptRunning) {
        m_queued.append(text);
        return;
    }
    // Set before prompt(), which can deliver before it returns. On the queued path deliver() sets
    // it instead.
    m_reply.lateUtterance() = text;
    prompt(text);
}

void GrokACPBrain::inject(QString text)
{
    note(QStringLiteral("inject"), {{QStringLiteral("text"), text}});
    if (m_promptRunning) {
        m_queued.append(text);
        return;
    }
    // Its answer is not an exchange of the conversation.
    m_reply.lateUtterance().reset();
    prompt(text);
}

void GrokACPBrain::prewarm()
{
    // A failure is not reported here: the next prompt tries to start again and delivers the
    // sentence then.
    ensureStarted();
}

void GrokACPBrain::prompt(const QString& text)
{
    if (const std::optional<QString> failure = ensureStarted()) {
        deliver(*failure);
        return;
    }
    // Set even while the prompt is only held for the handshake, so that later texts queue behind
    // it.
    m_promptRunning = true;
    m_segment.clear();
    m_lastSegment.clear();
    m_steps = 0;
    m_stepLimitHit = false;
    m_deniedCommand.reset();
    // Reads the process and session id when it runs, not when it is made: for a held prompt the id
    // may not exist yet.
    auto send = [this, text] {
        if (!m_proc || !m_sessionID) {
            return;
        }
        request(QStringLiteral("session/prompt"), GrokACP::promptParams(*m_sessionID, text), *m_proc,
                [this](const QJsonObject& response) { promptFinished(response); });
    };
    if (m_ready) {
        send();
    } else {
        m_whenReady.push_back(std::move(send));
    }
}

void GrokACPBrain::promptFinished(const QJsonObject& response)
{
    m_promptRunning = false;
    if (retriesAfterDenial(response)) {
        // Copied because prompt() resets m_deniedCommand.
        const QString command = *m_deniedCommand;
        m_retriedDenial = true;
        note(QStringLiteral("retryAfterDenial"), {{QStringLiteral("command"), command}});
        qCInfo(lcGrokACP, "grok: отказ в «%s» — продолжаю ход", qUtf8Printable(command));
        // The caller and the queued texts wait for the retried prompt.
        prompt(GrokText::denialFollowUp(command, m_role == AgentRole::orchestrator, m_policy));
        return;
    }
    deliver(sentence(response));
}

// Retries only a turn that was cut short by a denial: not one the user interrupted, one over the
// step limit, one that failed, or one already retried. With a denied command, "cancelled" leads to
// a retry, while "end_turn" does not, since the agent finished by itself. A missing stop reason
// counts as "end_turn".
bool GrokACPBrain::retriesAfterDenial(const QJsonObject& response) const
{
    if (!m_deniedCommand || m_retriedDenial || m_interruptRequested || m_stepLimitHit ||
        response.value(QStringLiteral("error")).isObject()) {
        return false;
    }
    const QJsonValue reason =
        response.value(QStringLiteral("result")).toObject().value(QStringLiteral("stopReason"));
    const QString stopReason = reason.isString() ? reason.toString() : QStringLiteral("end_turn");
    for (const char* ended : {"end_turn", "max_tokens", "max_turn_requests", "refusal"}) {
        if (stopReason == QLatin1String(ended)) {
            return false;
        }
    }
    return true;
}

// Chooses the words for a finished turn, by error first, then stop reason, then the flags of this
// turn. Because the stop reason comes before the flags, a turn that reached "end_turn" just as the
// user interrupted it still speaks its answer.
QString GrokACPBrain::sentence(const QJsonObject& response) const
{
    // An agent that ends on a tool call leaves m_segment blank; the words before that call are
    // used then. The result is either empty or has visible text, so isEmpty() is enough below.
    const QString text = m_segment.trimmed().isEmpty() ? m_lastSegment : m_segment;
    const QJsonValue error = response.value(QStringLiteral("error"));
    if (error.isObject()) {
        const QString message = error.toObject().value(QStringLiteral("message")).toString();
        qCWarning(lcGrokACP, "grok: ошибка хода — %s", qUtf8Printable(message));
        return failureMessage(message);
    }
    const QJsonValue reason =
        response.value(QStringLiteral("result")).toObject().value(QStringLiteral("stopReason"));
    const QString stopReason = reason.isString() ? reason.toString() : QStringLiteral("end_turn");
    if (stopReason == QLatin1String("end_turn") || stopReason == QLatin1String("max_tokens")) {
        return text.isEmpty() ? tr("Готово.") : speakable(text);
    }
    if (stopReason == QLatin1String("max_turn_requests")) {
        return tr("Не уложился в шаги — остановился. Скажите, как быть дальше.");
    }
    if (stopReason == QLatin1String("refusal")) {
        return text.isEmpty() ? tr("Grok отказался это делать.") : speakable(text);
    }
    if (m_interruptRequested) {
        return tr("Остановил.");
    }
    if (m_stepLimitHit) {
        return tr("Не уложился в %1 шагов — остановился. Скажите, как быть дальше.").arg(kMaxSteps);
    }
    if (m_deniedCommand) {
        // Retried once already for this utterance.
        return failureMessage(QStringLiteral("permission required"));
    }
    return text.isEmpty() ? tr("Grok остановился, не закончив.") : speakable(text);
}

// Ends the turn, then sends what was queued meanwhile as one prompt: "a" and "b" become "a\nb".
// The interrupt flag is cleared only here, after sentence() has used it.
void GrokACPBrain::deliver(const QString& text)
{
    m_promptRunning = false;
    m_reply.deliver(text, [this](const QString& answer) { reportAnswer(answer); });
    m_interruptRequested = false;
    if (m_queued.isEmpty()) {
        return;
    }
    const QString joined = m_queued.join(QLatin1Char('\n'));
    // Emptied before prompt(), which comes back here when the start fails; the second pass then
    // finds nothing queued and stops.
    m_queued.clear();
    if (!m_reply.isAwaited()) {
        m_reply.lateUtterance() = joined;
    }
    prompt(joined);
}

// Stops the turn but keeps the session. The awaited reply is not finished here: it gets its
// sentence when the cancelled prompt is answered. The flag also keeps promptFinished() from
// retrying a denied command.
void GrokACPBrain::interrupt()
{
    m_queued.clear();
    if (!m_promptRunning || !m_sessionID) {
        return;
    }
    m_interruptRequested = true;
    note(QStringLiteral("interrupt"));
    sendCancel();
}

// Ends the conversation, not just the turn: the awaited reply finishes empty, and the session id
// and note are forgotten, so the next prompt begins a new session. The process is kept for a
// summary only if it still runs, has a session and its note is not empty; otherwise it is stopped.
void GrokACPBrain::cancel()
{
    m_queued.clear();
    m_reply.lateUtterance().reset();
    m_reply.finish(QString());
    if (m_promptRunning) {
        // Must come before the session id is taken away below, as the notification names it.
        sendCancel();
    }
    const std::optional<QString> sessionID = std::exchange(m_sessionID, std::nullopt);
    const std::optional<SessionNote> ended = std::exchange(m_note, std::nullopt);
    m_ready = false;
    m_whenReady.clear();
    m_promptRunning = false;
    if (!m_proc) {
        return;
    }
    std::unique_ptr<ClaudeSession> old = std::move(m_proc);
    if (ended && !ended->isEmpty() && sessionID && old->isRunning()) {
        saveMemory(std::move(old), *sessionID, ended->path);
        return;
    }
    m_closing.stop(std::move(old));
}

// Asks the agent for the summary in the session it has just held, under an id the brain itself has
// already forgotten. The answer, the exit of the process or the timeout ends the wait, whichever
// comes first; the others then find the session no longer saving and change nothing.
void GrokACPBrain::saveMemory(std::unique_ptr<ClaudeSession> process, const QString& sessionID,
                              const QString& notePath)
{
    ClaudeSession* session = process.get();
    m_closing.save(std::move(process));
    note(QStringLiteral("closing"), {{QStringLiteral("note"), QFileInfo(notePath).fileName()},
                                     {QStringLiteral("brain"), QStringLiteral("grok-acp")}});
    // Its updates no longer reach the conversation; its permission requests are still answered.
    request(QStringLiteral("session/prompt"),
            GrokACP::promptParams(sessionID, KesMemory::closingRequest(notePath)), *session,
            [this, session](const QJsonObject&) {
                if (m_closing.isSaving(session)) {
                    qCInfo(lcGrokACP, "grok: память сохранена");
                    m_closing.endSave(session, true);
                }
            });
    // The token lives as long as the session's exit handler: once it is gone, so is the session, and
    // another one may have its address.
    auto alive = std::make_shared<bool>(true);
    session->onExit = [this, session, alive](const ChildExit& exit, const QString& tail) {
        (void)alive;
        exited(session, exit, tail);
    };
    // The checks must stay in this order: `session` may be dereferenced only once the token and
    // isSaving() show that it still exists. With `this` as context, the timer does not fire after
    // the brain is gone.
    QTimer::singleShot(m_closingTimeout, this, [this, session, token = std::weak_ptr<bool>(alive)] {
        if (!token.expired() && m_closing.isSaving(session) && session->isRunning()) {
            m_closing.endSave(session, true);
        }
    });
}

void GrokACPBrain::exited(ClaudeSession* session, const ChildExit& exit, const QString& stderrTail)
{
    if (session != m_proc.get()) {
        // The process has already ended, so there is nothing to stop. For a session that is not
        // saving this does nothing.
        m_closing.endSave(session, false);
        return;
    }
    note(QStringLiteral("exit"),
         {{QStringLiteral("status"), exit.description()}, {QStringLiteral("stderr"), stderrTail.right(400)}});
    if (exit.kind == ChildExit::Kind::FailedToStart) {
        qCCritical(lcGrokACP, "grok agent не запустился: %s", qUtf8Printable(exit.reason));
    } else {
        qCWarning(lcGrokACP, "grok agent завершился: %s", qUtf8Printable(exit.description()));
    }
    m_ready = false;
    m_responders.clear();
    const bool running = m_promptRunning;
    // Prompts held for a session that will not come now fail with the turn.
    m_whenReady.clear();
    // Retired rather than destroyed, because this code runs inside the session's own exit
    // callback. It also empties m_proc before deliver(), which may start a new process for queued
    // texts.
    m_closing.retire(std::move(m_proc));
    // An exit between turns is only logged and noted; the next prompt starts a process again.
    if (running) {
        m_promptRunning = false;
        deliver(exit.kind == ChildExit::Kind::FailedToStart ? tr("Не получилось запустить Grok.")
                                                            : failureMessage(stderrTail));
    }
}
