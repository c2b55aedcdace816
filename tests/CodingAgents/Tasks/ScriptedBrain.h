#pragma once

#include "Core/Protocols/KesAgentBrain.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <memory>

// A brain of the tests' own: every reply waits until the test answers it; interrupt and cancel end
// the waiting reply as a driver does, and every call is recorded.
class ScriptedBrain : public KesAgentBrain
{
    Q_OBJECT

public:
    QStringList utterances;
    QStringList followUps;
    QStringList injected;
    // Kept apart from the brain, which its owner may drop before the test looks.
    struct Calls
    {
        int interrupts = 0;
        int cancels = 0;
    };
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();

    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn>) override
    {
        utterances.append(utterance);
        auto promise = std::make_shared<QPromise<QString>>();
        promise->start();
        m_pending.append(promise);
        QFuture<QString> answer = promise->future();
        co_return co_await answer;
    }

    void followUp(QString text) override { followUps.append(text); }
    void prewarm() override {}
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
    // Completes the oldest waiting reply.
    void answer(const QString& text)
    {
        if (m_pending.isEmpty()) {
            return;
        }
        const auto promise = m_pending.takeFirst();
        promise->addResult(text);
        promise->finish();
    }
    // An answer nobody awaits.
    void speakOnItsOwn(const QString& text) { reportAnswer(text); }
    void step(const QString& report) { reportStep(report); }

private:
    QList<std::shared_ptr<QPromise<QString>>> m_pending;
};
