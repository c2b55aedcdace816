#pragma once

#include "Core/Protocols/KesAgentBrain.h"

#include <QCoroFuture>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QStringList>

#include <memory>

// A local agent of the tests' own: it records what it is asked, and every reply waits until the
// test answers it, the oldest first (the awaiting coroutine resumes from the event loop);
// interrupt() answers the waiting reply "Остановил.", cancel() with an empty text, as every driver
// does. Dropped with replies waiting, it answers them with an empty text, so nobody is stranded.
class ScriptedAgentBrain : public KesAgentBrain
{
public:
    // Kept apart from the brain, which its owner may drop before the test looks.
    struct Calls
    {
        int prewarms = 0;
        int interrupts = 0;
        int cancels = 0;
    };

    ~ScriptedAgentBrain() override
    {
        while (answer(QString())) {
        }
    }

    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override
    {
        utterances.append(utterance);
        histories.append(history);
        auto promise = std::make_shared<QPromise<QString>>();
        promise->start();
        m_pending.append(promise);
        QFuture<QString> answer = promise->future();
        co_return co_await answer;
    }
    void followUp(QString text) override { followUps.append(text); }
    void prewarm() override { ++calls->prewarms; }
    void interrupt() override
    {
        ++calls->interrupts;
        answer(QStringLiteral("Остановил."));
    }
    void cancel() override
    {
        ++calls->cancels;
        answer(QString());
    }
    void inject(QString text) override { injected.append(text); }

    bool waiting() const { return !m_pending.isEmpty(); }
    // Completes the oldest waiting reply; false when none waits.
    bool answer(const QString& text)
    {
        if (m_pending.isEmpty())
            return false;
        const auto promise = m_pending.takeFirst();
        promise->addResult(text);
        promise->finish();
        return true;
    }
    // An answer nobody awaits.
    void answerUnasked(const QString& text) { reportAnswer(text); }
    void step(const QString& report) { reportStep(report); }

    QStringList utterances;
    QList<QList<VoiceLayerTurn>> histories;
    QStringList followUps;
    QStringList injected;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();

private:
    QList<std::shared_ptr<QPromise<QString>>> m_pending;
};
