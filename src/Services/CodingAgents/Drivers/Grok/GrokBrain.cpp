/*
 * Runs one Grok process per prompt and turns its event stream into one answer, chaining the runs
 * of a conversation by session id. `startTurn` launches a run, its events reach `handle` and
 * `onResult`, and its end reaches `exited`; both paths lead to `deliver`, which then tries the
 * queue. Since a result and the process exit are separate events, `m_turnDelivered` and
 * `m_failedResult` carry the outcome from one to the other. Sessions move between `m_turn`,
 * `m_saving` and `m_retired` instead of being destroyed at once, because the code that replaces
 * them may be running inside their own callbacks.
 */
#include "Services/CodingAgents/Drivers/Grok/GrokBrain.h"

#include "Core/Base/LogCategory.h"
#include "Services/CodingAgents/Drivers/Grok/GrokACPBrain.h"
#include "Services/CodingAgents/Drivers/Grok/GrokText.h"
#include "Services/CodingAgents/Drivers/Speakable.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QTimer>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcGrokBrain, "GrokBrain")

namespace {

// The sentences are the other Grok brain's: one wording for both.
QString say(const char* text)
{
    // The lookup uses the GrokACPBrain translation context, so each text passed in must be marked
    // with that same context or its translation is not found.
    return GrokACPBrain::tr(text);
}

} // namespace

GrokBrain::GrokBrain(AgentRole role, ChildProcessLauncher& processes, RunMaker maker, ShellPolicy policy,
                     std::optional<KesMemory> vault, std::function<bool()> remembers)
    : m_role(role), m_processes(processes), m_maker(std::move(maker)), m_policy(std::move(policy)),
      m_vault(std::move(vault)), m_remembers(std::move(remembers))
{}

GrokBrain::~GrokBrain()
{
    // Ends a pending `reply` with an empty answer, so that its caller is not left waiting for a
    // brain that is gone.
    m_reply.finish(QString());
    // The sessions' destruction kills what still runs of their process groups.
}

bool GrokBrain::isRunning() const
{
    return m_turn.session && m_turn.session->isRunning();
}

void GrokBrain::setJournal(Journal journal, RawJournal raw)
{
    m_journal = std::move(journal);
    m_rawJournal = std::move(raw);
}

void GrokBrain::note(const QString& event, const QVariantMap& fields) const
{
    if (m_journal) {
        m_journal(event, fields);
    }
}

// Asked anew at each run, so switching the vault on or off takes effect with the next one. Without
// a vault or without the callback the answer is no.
bool GrokBrain::remembers() const
{
    return m_vault && m_remembers && m_remembers();
}

void GrokBrain::prewarm()
{
    if (!remembers()) {
        return;
    }
    // A failure is only logged, and the turn goes on regardless.
    if (const auto prepared = m_vault->prepare(); !prepared) {
        qCWarning(lcGrokBrain, "память не подготовлена: %s", qUtf8Printable(prepared.error()));
    }
}

// The history argument is unused: earlier turns are known to the agent through the session id that
// `startTurn` passes on.
QCoro::Task<QString> GrokBrain::reply(QString utterance, QList<VoiceLayerTurn>)
{
    // The slot is opened before any run starts, because a start that fails finishes it a few lines
    // further down.
    QFuture<QString> answer = m_reply.await(utterance);
    m_lastText.clear();
    m_interruptRequested = false;
    // Gives the new utterance its own single retry after a refused command.
    m_retriedDenial = false;
    note(QStringLiteral("utterance"),
         {{QStringLiteral("text"), utterance}, {QStringLiteral("brain"), QStringLiteral("grok")}});
    if (isRunning()) {
        m_queued.append(utterance);
    } else if (const std::optional<QString> sentence = startTurn(utterance)) {
        m_reply.finish(*sentence);
    }
    co_return co_await answer;
}

// Returns nothing when the run has started, otherwise the sentence to say. When the maker refuses,
// `m_turn` is left as it was and no note is opened.
std::optional<QString> GrokBrain::startTurn(const QString& prompt)
{
    const bool memory = remembers();
    if (memory) {
        prewarm();
    }
    std::variant<GrokRun, QString> made =
        m_maker(GrokRunRequest{prompt, m_sessionID, m_role, memory ? m_vault : std::nullopt});
    if (const auto* sentence = std::get_if<QString>(&made)) {
        return *sentence;
    }
    GrokRun run = std::get<GrokRun>(std::move(made));
    // One note per conversation, opened by its first run that could start.
    if (memory && !m_note && m_role != AgentRole::executor) {
        m_note = m_vault->newSessionNote(QDateTime::currentDateTime());
    }
    m_failedResult.reset();
    m_turnDelivered = false;
    // The previous session must be moved away before `m_turn` is overwritten: a retry or a queued
    // text starts from that session's own exit handler, and assigning over it would destroy it
    // there.
    retire(std::move(m_turn));
    m_turn = Run{std::make_unique<ClaudeSession>(m_processes), std::move(run.files)};
    ClaudeSession* session = m_turn.session.get();
    session->onRawLine = [this](const QByteArray& line) {
        if (m_rawJournal) {
            m_rawJournal(line);
        }
    };
    // A run that was left or replaced reaches nothing any more.
    session->onEvent = [this, session](const ClaudeEvent& event) {
        if (m_turn.session.get() == session) {
            handle(event);
        }
    };
    session->onExit = [this, session](const ChildExit& exit, const QString& stderrTail) {
        // Stands outside the check below so that runs which were left or are saving a summary give
        // up their files as well.
        releaseFiles(session);
        if (m_turn.session.get() == session) {
            exited(exit, stderrTail);
        }
    };
    // The handlers are set before the start, so that an early event or a failed start is not
    // missed.
    session->start(run.launch);
    // The prompt is in its file: the program reads nothing from its input.
    session->closeInput();
    return std::nullopt;
}

void GrokBrain::handle(const ClaudeEvent& event)
{
    if (const auto* info = std::get_if<ClaudeSessionInfo>(&event)) {
        if (info->sessionID) {
            m_sessionID = info->sessionID;
        }
    } else if (const auto* text = std::get_if<ClaudeText>(&event)) {
        if (!text->parent) {
            // Replaces the text instead of appending. After "Looking" and then "Done", only "Done"
            // remains as the fallback for a result without text.
            m_lastText = text->text;
            if (isRunning()) {
                reportStep(text->text);
            }
        }
    } else if (const auto* tool = std::get_if<ClaudeToolUse>(&event)) {
        if (!tool->parent && isRunning()) {
            reportStep(tool->title);
        }
    } else if (const auto* result = std::get_if<ClaudeTurnResult>(&event)) {
        onResult(*result);
    }
}

// An interruption takes precedence over the step limit, and that over a plain error, so a run the
// user stopped is not announced as failed.
void GrokBrain::onResult(const ClaudeTurnResult& result)
{
    if (result.sessionID) {
        m_sessionID = result.sessionID;
    }
    const bool outOfTurns = result.subtype == QLatin1String("error_max_turns");
    // An error result is answered when the process has ended and its error output is known.
    m_turnDelivered = !(result.isError && !m_interruptRequested && !outOfTurns);
    if (m_interruptRequested) {
        deliver(say(QT_TRANSLATE_NOOP("GrokACPBrain", "Остановил.")));
    } else if (outOfTurns) {
        deliver(say(QT_TRANSLATE_NOOP("GrokACPBrain",
                                      "Не уложился в %1 шагов — остановился. Скажите, как быть дальше."))
                    .arg(GrokRunMaker::maxTurns));
    } else if (result.isError) {
        qCWarning(lcGrokBrain, "grok: ход с ошибкой — %s %s", qUtf8Printable(result.subtype),
                  qUtf8Printable(result.errors.join(QStringLiteral("; "))));
        m_failedResult = result;
    } else {
        // An empty result falls back to the last top-level text, and if that is empty too, to a
        // fixed sentence.
        const QString answer = result.text.isEmpty() ? m_lastText : result.text;
        deliver(answer.isEmpty() ? say(QT_TRANSLATE_NOOP("GrokACPBrain", "Готово.")) : speakable(answer));
    }
}

// The cases are tested in order: the program never started, an error result is waiting for its
// error output, the answer was already given, somebody still waits for one, or nobody does. Only
// the last and the already answered case go straight to the queue.
void GrokBrain::exited(const ChildExit& exit, const QString& stderrTail)
{
    note(QStringLiteral("exit"),
         {{QStringLiteral("status"), exit.description()}, {QStringLiteral("stderr"), stderrTail}});
    if (exit.kind == ChildExit::Kind::FailedToStart) {
        qCCritical(lcGrokBrain, "grok не запустился: %s", qUtf8Printable(exit.reason));
        m_failedResult.reset();
        deliver(say(QT_TRANSLATE_NOOP("GrokACPBrain", "Не получилось запустить Grok.")));
        return;
    }
    if (m_failedResult) {
        m_failedResult.reset();
        const std::optional<QString> denied = GrokText::deniedCommand(stderrTail);
        // The retry continues the same conversation and therefore needs its id. A second refusal
        // finds `m_retriedDenial` set and ends in the failure message.
        if (denied && !m_retriedDenial && m_sessionID) {
            m_retriedDenial = true;
            qCInfo(lcGrokBrain, "grok: отказ в «%s» — продолжаю ход", qUtf8Printable(*denied));
            note(QStringLiteral("retryAfterDenial"), {{QStringLiteral("command"), *denied}});
            // The same conversation goes on; its result answers whoever waits then.
            if (!startTurn(GrokText::denialFollowUp(*denied, false, m_policy))) {
                return;
            }
        }
        deliver(GrokText::failureMessage(stderrTail));
        return;
    }
    // `onResult` has already answered. Its own attempt at the queue does nothing while the process
    // is running, so texts queued during the run are started here.
    if (m_turnDelivered) {
        m_turnDelivered = false;
        startQueuedIfAny();
        return;
    }
    // An answer is owed either to a waiting `reply` or to a late utterance; without one of them
    // the exit passes silently.
    if (m_reply.isAwaited() || m_reply.lateUtterance()) {
        deliver(endedWithoutResult(exit, stderrTail));
        return;
    }
    startQueuedIfAny();
}

QString GrokBrain::endedWithoutResult(const ChildExit& exit, const QString& stderrTail) const
{
    if (m_interruptRequested) {
        return say(QT_TRANSLATE_NOOP("GrokACPBrain", "Остановил."));
    }
    qCWarning(lcGrokBrain, "grok завершился без итога, %s: %s", qUtf8Printable(exit.description()),
              qUtf8Printable(stderrTail));
    // The stem matches both "authenticate" and "authentication", in any letter case.
    if (stderrTail.contains(QLatin1String("authenticat"), Qt::CaseInsensitive) ||
        stderrTail.contains(QLatin1String("login"), Qt::CaseInsensitive)) {
        return say(
            QT_TRANSLATE_NOOP("GrokACPBrain", "Войдите в Grok — в карточке выбора есть кнопка «Войти»."));
    }
    return m_lastText.isEmpty() ? say(QT_TRANSLATE_NOOP("GrokACPBrain", "Grok остановился, не закончив."))
                                : speakable(m_lastText);
}

void GrokBrain::deliver(const QString& text)
{
    m_reply.deliver(text, [this](const QString& answer) { reportAnswer(answer); });
    // Cleared before the queue is tried, so the result of the next run is not mistaken for an
    // interrupted one.
    m_interruptRequested = false;
    // While the run's process still runs the queue waits for its end.
    startQueuedIfAny();
}

void GrokBrain::followUp(QString text)
{
    note(QStringLiteral("followUp"),
         {{QStringLiteral("text"), text}, {QStringLiteral("brain"), QStringLiteral("grok")}});
    if (isRunning()) {
        m_queued.append(text);
        return;
    }
    runLate(text);
}

void GrokBrain::inject(QString text)
{
    // The input of a running process is closed, so injected text cannot reach it and takes the
    // same way as a follow-up.
    followUp(std::move(text));
}

void GrokBrain::runLate(const QString& text)
{
    // Recorded before the start so that `exited` knows an answer is owed. If no run starts, the
    // mark is taken back and the sentence is reported directly.
    m_reply.lateUtterance() = text;
    m_lastText.clear();
    if (const std::optional<QString> sentence = startTurn(text)) {
        m_reply.lateUtterance().reset();
        reportAnswer(*sentence);
    }
}

void GrokBrain::startQueuedIfAny()
{
    if (m_queued.isEmpty() || isRunning()) {
        return;
    }
    // Waiting texts become one prompt with one answer: "a" and "b" run as "a", a line break, "b".
    const QString joined = m_queued.join(QLatin1Char('\n'));
    m_queued.clear();
    runLate(joined);
}

// Drops the waiting texts even when nothing runs. The interrupted run stays in `m_turn`, so its
// result or its exit still gives the spoken confirmation, unlike after `cancel`.
void GrokBrain::interrupt()
{
    m_queued.clear();
    if (!isRunning()) {
        return;
    }
    m_interruptRequested = true;
    note(QStringLiteral("interrupt"));
    m_turn.session->signalInterrupt();
}

void GrokBrain::cancel()
{
    const bool going = isRunning();
    m_queued.clear();
    m_reply.lateUtterance().reset();
    m_failedResult.reset();
    m_reply.finish(QString());
    if (going) {
        // The run ends by itself and is not heard from again.
        m_turn.session->signalInterrupt();
    }
    retire(std::move(m_turn));
    m_turn = {};
    // Taking the note and the id out ends the conversation: the next run starts without a session
    // id and may open a new note.
    const std::optional<SessionNote> ended = std::exchange(m_note, std::nullopt);
    const std::optional<QString> sessionID = std::exchange(m_sessionID, std::nullopt);
    // A summary needs both exchanges to sum up and a conversation to continue; if either is
    // missing, no closing run is made.
    if (ended && !ended->isEmpty() && sessionID) {
        saveMemory(*sessionID, ended->path);
    }
}

void GrokBrain::saveMemory(const QString& sessionID, const QString& notePath)
{
    if (!m_vault) {
        return;
    }
    // The summary is written into the vault whether or not the vault is on for new runs.
    (void)m_vault->prepare();
    std::variant<GrokRun, QString> made =
        m_maker(GrokRunRequest{KesMemory::closingRequest(notePath), sessionID, m_role, m_vault});
    // Nobody waits for a closing run, so when it cannot be made the summary is skipped without a
    // word.
    if (std::holds_alternative<QString>(made)) {
        return;
    }
    GrokRun run = std::get<GrokRun>(std::move(made));
    m_saving.push_back(Run{std::make_unique<ClaudeSession>(m_processes), std::move(run.files)});
    ClaudeSession* session = m_saving.back().session.get();
    // The token lives as long as the session's exit handler: once it is gone, so is the session, and
    // another one may have its address.
    auto alive = std::make_shared<bool>(true);
    session->onExit = [this, session, alive](const ChildExit& exit, const QString&) {
        (void)alive;
        releaseFiles(session);
        // `endSave` returns false when the timeout has already taken the run out, so a run stopped
        // for being late is not logged as saved.
        if (endSave(session, false) && exit.kind != ChildExit::Kind::FailedToStart) {
            qCInfo(lcGrokBrain, "grok: память сохранена");
        }
    };
    session->start(run.launch);
    session->closeInput();
    note(QStringLiteral("closing"), {{QStringLiteral("note"), QFileInfo(notePath).fileName()},
                                     {QStringLiteral("brain"), QStringLiteral("grok")}});
    // With `this` as the context object, the timer does not fire once the brain is destroyed. It
    // holds only a weak token, so it does not prolong the handler's life.
    QTimer::singleShot(m_closingTimeout, this, [this, session, token = std::weak_ptr<bool>(alive)] {
        // The search compares addresses without touching the session. The session is used only
        // after the expired token and the failed search have been ruled out, so the order in the
        // condition below matters.
        const bool saving = std::ranges::any_of(
            m_saving, [session](const Run& held) { return held.session.get() == session; });
        if (token.expired() || !saving || !session->isRunning()) {
            return;
        }
        qCWarning(lcGrokBrain, "grok: память не сохранилась за %ld с — завершаю",
                  long(std::chrono::duration_cast<std::chrono::seconds>(m_closingTimeout).count()));
        endSave(session, true);
    });
}

// Moves a closing run from `m_saving` to the retired ones and tells whether it was still there, so
// only the first of exit and timeout takes effect.
bool GrokBrain::endSave(ClaudeSession* session, bool stop)
{
    const auto found =
        std::ranges::find_if(m_saving, [session](const Run& held) { return held.session.get() == session; });
    if (found == m_saving.end()) {
        return false;
    }
    // Taken out of the list before `stop`: should stopping report the exit at once, the nested
    // call finds nothing and returns false.
    Run ended = std::move(*found);
    m_saving.erase(found);
    if (stop) {
        ended.session->stop();
    }
    retire(std::move(ended));
    return true;
}

void GrokBrain::releaseFiles(ClaudeSession* session)
{
    // The run's prompt and rules are no longer read once its process has ended.
    const auto holds = [session](const Run& run) { return run.session.get() == session; };
    // All three places are searched because `cancel` or a timeout may have moved the run before
    // its process ended.
    if (holds(m_turn)) {
        m_turn.files.reset();
    }
    for (std::vector<Run>* runs : {&m_saving, &m_retired}) {
        const auto found = std::ranges::find_if(*runs, holds);
        if (found != runs->end()) {
            found->files.reset();
        }
    }
}

void GrokBrain::retire(Run run)
{
    // Runs that have ended go first; the one retired now may be inside its own callback.
    std::erase_if(m_retired, [](const Run& held) { return held.session->isIdle(); });
    // An empty run, such as `m_turn` before the first turn, only triggers the sweep above. Keeping
    // it out also means that entries in `m_retired` have a session, which the sweep relies on.
    if (run.session) {
        m_retired.push_back(std::move(run));
    }
}
