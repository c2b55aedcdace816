/*
 * Turns utterances into messages for a Claude process and the process's events back into spoken
 * answers. reply() opens the reply slot, launches the agent if needed and sends; handle() then
 * collects texts and steps until a turn result or an exit completes the slot. m_sessionID carries
 * the conversation over from one process to the next, while m_resumed and m_sawInit tell a session
 * that did not come back from a turn that failed. cancel() ends the conversation, swapping in a
 * fresh session and leaving the old one to be stopped or to save its memory first.
 */
#include "Services/CodingAgents/Drivers/Claude/ClaudeBrain.h"

#include "Core/Base/LogCategory.h"
#include "Services/CodingAgents/Drivers/Speakable.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QTimer>
#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcClaudeBrain, "ClaudeBrain")

ClaudeBrain::ClaudeBrain(AgentRole role, ChildProcessLauncher& processes, Launcher launcher, Vault vault)
    : m_role(role), m_processes(processes), m_launcher(std::move(launcher)), m_vault(std::move(vault)),
      m_session(std::make_unique<ClaudeSession>(processes))
{
    attach(*m_session);
}

ClaudeBrain::~ClaudeBrain()
{
    // Completes a waiting reply with an empty text, so its caller is not left waiting on a brain
    // that is gone.
    m_reply.finish(QString());
    // The session's destruction kills the agent's process group.
}

void ClaudeBrain::setJournal(Journal journal, RawJournal raw)
{
    m_journal = std::move(journal);
    m_rawJournal = std::move(raw);
}

void ClaudeBrain::note(const QString& event, const QVariantMap& fields) const
{
    if (m_journal) {
        m_journal(event, fields);
    }
}

void ClaudeBrain::attach(ClaudeSession& session)
{
    session.onEvent = [this](const ClaudeEvent& event) { handle(event); };
    session.onRawLine = [this](const QByteArray& line) {
        if (m_rawJournal) {
            m_rawJournal(line);
        }
    };
    session.onExit = [this](const ChildExit& exit, const QString& stderrTail) { exited(exit, stderrTail); };
}

// No failure means that the agent runs or its start was asked for; a process that then fails to
// start is reported later through exited(). Memory that cannot be prepared is logged and does not
// stop the launch.
std::optional<ClaudeLaunchFailure> ClaudeBrain::ensureRunning()
{
    if (m_session->isRunning()) {
        return std::nullopt;
    }
    std::optional<KesMemory> memory = m_vault ? m_vault() : std::nullopt;
    if (memory) {
        if (const auto prepared = memory->prepare(); !prepared) {
            qCWarning(lcClaudeBrain, "память не подготовлена: %s", qUtf8Printable(prepared.error()));
        }
        // The note belongs to the conversation, not to the process: a relaunch keeps the one
        // already open, and an executor gets none.
        if (!m_note && m_role != AgentRole::executor) {
            m_note = memory->newSessionNote(QDateTime::currentDateTime());
        }
    }
    const ClaudeLaunchRequest request{std::nullopt, m_sessionID, m_role, taskID(), std::move(memory)};
    const ClaudeLaunchResult launch = m_launcher(request);
    if (const auto* failure = std::get_if<ClaudeLaunchFailure>(&launch)) {
        qCCritical(lcClaudeBrain, "claude не запустить: %s",
                   qUtf8Printable(claudeLaunchFailureName(*failure)));
        note(QStringLiteral("failure"), {{QStringLiteral("reason"), claudeLaunchFailureName(*failure)}});
        return *failure;
    }
    m_session->start(std::get<ClaudeLaunch>(launch));
    // Together these flags mark a launch that asked for an earlier session and has not yet seen it
    // begin.
    m_resumed = m_sessionID.has_value();
    m_sawInit = false;
    return std::nullopt;
}

QCoro::Task<QString> ClaudeBrain::reply(QString utterance, QList<VoiceLayerTurn>)
{
    // The slot is filled before the launch because a failure below completes it and startOver()
    // resends the utterance kept in it.
    QFuture<QString> answer = m_reply.await(utterance);
    m_lastText.clear();
    m_interruptRequested = false;
    note(QStringLiteral("utterance"), {{QStringLiteral("text"), utterance}});
    if (const auto failure = ensureRunning()) {
        m_reply.finish(message(*failure));
    } else if (!m_session->send(utterance)) {
        m_reply.finish(tr("Не получилось запустить Claude."));
    }
    co_return co_await answer;
}

void ClaudeBrain::followUp(QString text)
{
    if (!m_session->isRunning()) {
        return;
    }
    note(QStringLiteral("followUp"), {{QStringLiteral("text"), text}});
    if (!m_session->send(text)) {
        return;
    }
    // Follow-ups join the awaited utterance: "open the mail" and then "the newest one" become
    // "open the mail / the newest one". That joined text is what the session note records and what
    // startOver() would send again.
    m_reply.utterance() = m_reply.utterance() ? *m_reply.utterance() + QStringLiteral(" / ") + text : text;
}

void ClaudeBrain::prewarm()
{
    if (!m_session->isRunning()) {
        ensureRunning();
    }
}

void ClaudeBrain::interrupt()
{
    if (!m_reply.isAwaited() || !m_session->isRunning()) {
        return;
    }
    // Makes answer() word the coming result as stopped, whatever the result itself says. If the
    // request cannot be sent, the reply is completed right here instead.
    m_interruptRequested = true;
    note(QStringLiteral("interrupt"));
    if (!m_session->interrupt()) {
        m_reply.finish(tr("Остановил."));
    }
}

void ClaudeBrain::cancel()
{
    // Read before finish(), which empties the slot; it later decides whether the old session still
    // has a turn to interrupt and a result to skip.
    const bool busy = m_reply.isAwaited();
    m_reply.finish(QString());
    std::unique_ptr<ClaudeSession> old =
        std::exchange(m_session, std::make_unique<ClaudeSession>(m_processes));
    attach(*m_session);
    m_sessionID.reset();
    const std::optional<SessionNote> ended = std::exchange(m_note, std::nullopt);
    // A summary is asked for only when the note has exchanges and the old process still runs to
    // write it; otherwise the session goes straight to being stopped.
    if (ended && !ended->isEmpty() && old->isRunning()) {
        note(QStringLiteral("closing"), {{QStringLiteral("note"), QFileInfo(ended->path).fileName()}});
        if (busy) {
            old->interrupt();
        }
        saveMemory(std::move(old), ended->path, busy ? 1 : 0);
        return;
    }
    m_closing.stop(std::move(old));
}

// Takes over the old session's handlers so that its events no longer reach handle() and the new
// conversation. With resultsToSkip 1 the first result lowers the counter to 0 and the second ends
// the saving; with 0 the first one does.
void ClaudeBrain::saveMemory(std::unique_ptr<ClaudeSession> old, const QString& notePath, int resultsToSkip)
{
    ClaudeSession* session = old.get();
    m_closing.save(std::move(old));
    // The interrupted turn's result comes before the summary's.
    auto toSkip = std::make_shared<int>(resultsToSkip);
    session->onEvent = [this, session, toSkip](const ClaudeEvent& event) {
        const auto* result = std::get_if<ClaudeTurnResult>(&event);
        if (!result) {
            return;
        }
        if (*toSkip > 0) {
            --*toSkip;
            return;
        }
        note(QStringLiteral("closed"), {{QStringLiteral("ok"), !result->isError}});
        qCInfo(lcClaudeBrain, "память сохранена: %s", result->isError ? "с ошибкой" : "ok");
        m_closing.endSave(session, true);
    };
    session->onExit = [this, session](const ChildExit&, const QString&) {
        m_closing.endSave(session, false);
    };
    // The raw lines still reach the journal.
    session->send(KesMemory::closingRequest(notePath));
    // The counter lives as long as the session's handlers: once it is gone, so is the session, and
    // another one may have its address.
    QTimer::singleShot(m_closingTimeout, this, [this, session, alive = std::weak_ptr<int>(toSkip)] {
        // The expiry test must stay first: the later checks use the raw pointer, which is
        // meaningful only while the counter lives.
        if (alive.expired() || !m_closing.isSaving(session) || !session->isRunning()) {
            return;
        }
        qCWarning(lcClaudeBrain, "память: Claude не уложился в %ld с — завершаю",
                  long(std::chrono::duration_cast<std::chrono::seconds>(m_closingTimeout).count()));
        m_closing.endSave(session, true);
    });
}

// Leaves the reply slot alone, so with nothing awaited the agent's answer to this text goes out
// through reportAnswer().
void ClaudeBrain::inject(QString text)
{
    note(QStringLiteral("inject"), {{QStringLiteral("text"), text}});
    if (ensureRunning()) {
        return;
    }
    m_session->send(text);
}

void ClaudeBrain::handle(const ClaudeEvent& event)
{
    if (const auto* info = std::get_if<ClaudeSessionInfo>(&event)) {
        m_sawInit = true;
        if (info->sessionID) {
            m_sessionID = info->sessionID;
        }
    } else if (const auto* text = std::get_if<ClaudeText>(&event)) {
        // Texts with a parent are neither kept nor reported. The last one without a parent is kept
        // as the fallback answer for an empty result or an early exit.
        if (!text->parent) {
            m_lastText = text->text;
            if (m_session->isRunning()) {
                reportStep(text->text);
            }
        }
    } else if (const auto* tool = std::get_if<ClaudeToolUse>(&event)) {
        if (!tool->parent && m_session->isRunning()) {
            reportStep(tool->title);
        }
    } else if (const auto* limit = std::get_if<ClaudeRateLimit>(&event)) {
        if (limit->isRejected()) {
            qCWarning(lcClaudeBrain, "claude: лимит подписки исчерпан (%s)",
                      qUtf8Printable(limit->type.value_or(QStringLiteral("?"))));
        }
    } else if (const auto* result = std::get_if<ClaudeTurnResult>(&event)) {
        onResult(*result);
    }
}

void ClaudeBrain::onResult(const ClaudeTurnResult& result)
{
    // Claude Code answers a session it no longer has with an error result before any "init"
    // ("No conversation found with session ID: …") and exits.
    if (m_resumed && !m_sawInit && result.isError) {
        if (!startOver() && m_reply.isAwaited()) {
            m_reply.finish(tr("Claude остановился, не закончив."));
        }
        // Returns before the identifier is stored below, so a lost session's result cannot bring
        // its identifier back.
        return;
    }
    if (result.sessionID) {
        m_sessionID = result.sessionID;
    }
    // Worded before the two resets, since answer() reads both the last text and the interrupt
    // flag.
    const QString spoken = answer(result);
    m_lastText.clear();
    m_interruptRequested = false;
    // An error nobody waits for is dropped, whereas a successful result goes on to deliver() and
    // is reported as an unsolicited answer.
    if (result.isError && !m_reply.isAwaited()) {
        return;
    }
    m_reply.deliver(spoken, [this](const QString& answer) { reportAnswer(answer); });
}

// An interruption outranks an error, and the result's text outranks the last text seen. With both
// texts empty the answer is a fixed phrase, one for success and one for an error.
QString ClaudeBrain::answer(const ClaudeTurnResult& result) const
{
    const QString body = result.text.isEmpty() ? m_lastText : result.text;
    if (m_interruptRequested) {
        return tr("Остановил.");
    }
    if (result.isError) {
        qCWarning(lcClaudeBrain, "claude: ход с ошибкой — %s %s", qUtf8Printable(result.subtype),
                  qUtf8Printable(result.errors.join(QStringLiteral("; "))));
        return body.isEmpty() ? tr("Claude остановился, не закончив.") : speakable(body);
    }
    return body.isEmpty() ? tr("Готово.") : speakable(body);
}

void ClaudeBrain::exited(const ChildExit& exit, const QString& stderrTail)
{
    note(QStringLiteral("exit"),
         {{QStringLiteral("status"), exit.description()}, {QStringLiteral("stderr"), stderrTail}});
    if (exit.kind == ChildExit::Kind::FailedToStart) {
        // Also when the start was ahead of a turn or for an injected text, and nobody waits.
        qCCritical(lcClaudeBrain, "claude не запустился: %s", qUtf8Printable(exit.reason));
        note(QStringLiteral("failure"), {{QStringLiteral("reason"), exit.reason}});
        if (m_reply.isAwaited()) {
            m_reply.finish(message(ClaudeLaunchFailure::noClaude));
        }
        return;
    }
    // An exit between turns needs no answer: m_sessionID is kept, and the next launch resumes from
    // it.
    if (!m_reply.isAwaited()) {
        return;
    }
    // Tried once per lost session: startOver() drops the identifier, so the new launch has
    // m_resumed false and its own early exit falls through to the closing answer.
    if (m_resumed && !m_sawInit && startOver()) {
        return;
    }
    m_reply.finish(m_lastText.isEmpty() ? tr("Claude остановился, не закончив.") : speakable(m_lastText));
}

bool ClaudeBrain::startOver()
{
    qCInfo(lcClaudeBrain, "сессия не продолжилась — новая");
    m_sessionID.reset();
    m_resumed = false;
    // Whether it has ended or is about to: its exit is of no more interest.
    m_session->stop();
    // With no utterance kept there is nothing to resend, so no process is started; the next call
    // that needs one launches it without an identifier.
    if (!m_reply.utterance()) {
        return false;
    }
    return !ensureRunning() && m_session->send(*m_reply.utterance());
}

QString ClaudeBrain::message(ClaudeLaunchFailure failure)
{
    switch (failure) {
    case ClaudeLaunchFailure::noClaude:
        return tr("Не нашёл Claude Code на этом компьютере.");
    case ClaudeLaunchFailure::noInstructions:
        return tr("Не получилось запустить Claude.");
    case ClaudeLaunchFailure::noHands:
        return tr("Не нашёл agent-desktop — без него я не управляю компьютером.");
    }
    return {};
}
