#pragma once

#include "Core/Protocols/VoiceLayerBrain.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A local coding agent that runs as a long-lived child process, driven the same way by the voice
// layer and by the background task manager. Every operation and every callback runs on the main
// thread; only the inherited `reply` is asynchronous, and none of them fails.
//
// `reply` starts the process when it is not running, sends the utterance as a new user message of
// the running conversation and completes once with the agent's final answer of that turn. After
// `interrupt()` it completes with "Остановил.", after `cancel()` with an empty text; a failure is
// answered with a short spoken Russian sentence.
class KesAgentBrain : public QObject, public VoiceLayerBrain
{
    Q_OBJECT

public:
    // The longest progress line stepReported() carries.
    static constexpr qsizetype kStepLineLength = 140;

    using QObject::QObject;
    ~KesAgentBrain() override;

    // The background task this brain works for; none for the conversation's own brain. A process
    // started with a task number carries it in its environment as KESTRO_TASK.
    std::optional<qint64> taskID() const { return m_taskID; }
    void setTaskID(std::optional<qint64> taskID) { m_taskID = taskID; }

    // A further utterance of the user, spoken while the agent still works on the previous one or
    // after its reply: another user message of the same conversation, queued behind the turn in
    // progress where the agent cannot take it at once. Its answer comes through answeredUnasked(); it is
    // recorded as part of the utterance being answered.
    virtual void followUp(QString text) = 0;

    // Starts the agent process and its conversation when not running, sending nothing.
    virtual void prewarm() = 0;

    // Stops the current turn, keeping the process and the conversation. Acts only while a turn is
    // in progress: queued follow-ups are dropped, the agent is asked to stop and the awaited reply
    // completes with "Остановил.".
    virtual void interrupt() = 0;

    // Ends the conversation: the awaited reply completes with an empty text, queued follow-ups are
    // dropped and the process is let go. The next `reply` or `prewarm` starts afresh.
    virtual void cancel() = 0;

    // A text that is not the user's words (a background task's result, a notice about a watched
    // terminal session, the voice layer's own message) delivered as a user message, starting the
    // process when needed. Its answer comes through answeredUnasked(); it is not recorded as the user's.
    virtual void inject(QString text) = 0;

    // The progress line for a step report: its first line, cut to `kStepLineLength` characters;
    // empty when there is nothing to report.
    static QString stepLine(const QString& report);

signals:
    // A progress line whenever the running agent reports a step of its work (see `reportStep`).
    void stepReported(const QString& line);
    // A complete answer that arrives while no `reply` waits for it: the answer to a follow-up or
    // an injected text, or one the agent gives on its own after the awaited reply has completed.
    // The owner speaks or shows it; the brain keeps no copy.
    void answeredUnasked(const QString& answer);

protected:
    // For drivers: reports a step as its progress line, unless that line is empty.
    void reportStep(const QString& report);

    // For drivers: hands on an answer nobody awaits.
    void reportAnswer(const QString& answer);

private:
    std::optional<qint64> m_taskID;
};
