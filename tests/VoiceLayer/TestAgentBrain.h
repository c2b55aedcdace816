#pragma once

#include "Core/Protocols/KesAgentBrain.h"
#include "Services/VoiceLayer/OneShot.h"

#include <QStringList>

#include <memory>

// A local agent of the tests' own: it records what it is asked and answers each reply when the
// test says so; interrupt() answers "Остановил.", cancel() an empty text, as every agent does.
class TestAgentBrain : public KesAgentBrain
{
    Q_OBJECT

public:
    using KesAgentBrain::KesAgentBrain;

    QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) override
    {
        prompts.append(utterance);
        histories.append(history);
        auto waiter = std::make_shared<OneShot<QString>>(QString());
        m_waiter = waiter;
        co_return co_await waiter->future();
    }
    void followUp(QString text) override { followUps.append(text); }
    void prewarm() override { ++prewarms; }
    void interrupt() override
    {
        ++interrupts;
        answer(QStringLiteral("Остановил."));
    }
    void cancel() override
    {
        ++cancels;
        answer(QString());
    }
    void inject(QString text) override { injections.append(text); }

    bool answer(const QString& text)
    {
        const auto waiter = std::exchange(m_waiter, nullptr);
        return waiter && waiter->resolve(text);
    }
    bool isAnswering() const { return m_waiter != nullptr; }
    void step(const QString& report) { reportStep(report); }
    void answerUnasked(const QString& text) { reportAnswer(text); }

    QStringList prompts;
    QList<QList<VoiceLayerTurn>> histories;
    QStringList followUps;
    QStringList injections;
    int prewarms = 0;
    int interrupts = 0;
    int cancels = 0;

private:
    std::shared_ptr<OneShot<QString>> m_waiter;
};
